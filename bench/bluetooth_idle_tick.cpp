// What one tick of the Bluetooth link's one-second wait for the mouse costs while nothing changes (the link
// asks the BlueZ central for the connected peripherals that offer the mouse's services), beside the bare
// D-Bus call that answered that question before (BlueZ's GetManagedObjects, without even reading the answer),
// on the same mock BlueZ in the same run. The CPU time is the whole process's (the bus's own thread
// included); the counter bus_calls_per_tick counts what the process sent on the bus, as dbus-monitor saw it.
#include "BenchSupport.h"
#include "device/BluetoothService.h"
#include "device/DeviceIdentification.h"
#include "fakes/VirtualScheduler.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "platform/linux/BluezCentral.h"
#include "support/BusMonitor.h"
#include "support/MockBluez.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>

#include <cstdlib>

using namespace sorvel;
using bench::spinUntil;

namespace {

test::MockBluez* bluez = nullptr;

// A desktop's BlueZ without the mouse: one adapter, eight known devices, two of them connected (a keyboard
// and a headset) with their GATT services and characteristics.
void fillBluez(test::MockBluez& mock) {
    mock.bluez("AddAdapter", {"hci0", "desk"});
    for (int i = 0; i < 8; ++i) {
        const QString address = QString("11:22:33:44:55:%1").arg(i, 2, 10, QChar('0'));
        const QString path = "/org/bluez/hci0/dev_" + QString(address).replace(':', '_');
        mock.bluez("AddDevice", {"hci0", address, QString("Device %1").arg(i)});
        mock.update(path, "org.bluez.Device1",
                    {{"UUIDs", QStringList{"00001812-0000-1000-8000-00805f9b34fb",
                                           "0000180f-0000-1000-8000-00805f9b34fb"}}});
        if (i >= 2) {
            continue;
        }
        mock.bluez("ConnectDevice", {"hci0", address});
        for (int s = 0; s < 3; ++s) {
            const QString service = path + QString("/service%1").arg(s, 4, 16, QChar('0'));
            mock.addObject(service, "org.bluez.GattService1",
                           {{"UUID", QString("0000180%1-0000-1000-8000-00805f9b34fb").arg(s)},
                            {"Device", QVariant::fromValue(QDBusObjectPath(path))},
                            {"Primary", true}},
                           {});
            for (int c = 0; c < 3; ++c) {
                mock.addObject(service + QString("/char%1").arg(c, 4, 16, QChar('0')),
                               "org.bluez.GattCharacteristic1",
                               {{"UUID", QString("00002a0%1-0000-1000-8000-00805f9b34fb").arg(c)},
                                {"Service", QVariant::fromValue(QDBusObjectPath(service))},
                                {"Flags", QStringList{"read", "notify"}},
                                {"Value", QByteArray()}},
                               {});
            }
        }
    }
}

// The bus calls that the monitor saw, up to a call of the benchmark's own that closes the watch.
double callsSeen(test::BusMonitor& monitor) {
    bluez->connection().interface()->isServiceRegistered("org.bluez");
    if (!monitor.waitForCall("NameHasOwner")) {
        return -1;
    }
    return static_cast<double>(monitor.calls().indexOf("org.freedesktop.DBus.NameHasOwner"));
}

void BareGetManagedObjects(benchmark::State& state) {
    QDBusConnection bus = bluez->connection();
    test::BusMonitor monitor(bluez->address(), bus.baseService());
    const QDBusMessage call = QDBusMessage::createMethodCall(
        "org.bluez", "/", "org.freedesktop.DBus.ObjectManager", "GetManagedObjects");
    for (auto _ : state) {
        QDBusPendingCall pending = bus.asyncCall(call, 10000);
        pending.waitForFinished();
        if (pending.isError()) {
            state.SkipWithError("BlueZ did not answer");
            break;
        }
        benchmark::DoNotOptimize(pending.reply());
    }
    state.counters["bus_calls_per_tick"] = callsSeen(monitor) / static_cast<double>(state.iterations());
}
BENCHMARK(BareGetManagedObjects)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// The link as the program runs it, on the BlueZ central, in virtual time: one step of the clock is one tick.
void LinkIdleTick(benchmark::State& state) {
    auto& clock = Seam<Scheduler>::install(std::make_unique<test::VirtualScheduler>());
    Seam<BleCentral>::install(std::make_unique<BluezCentral>(bluez->connection()));
    BluetoothService* link = BluetoothService::sharedManager();
    if (!spinUntil([&] { return link->bleWorkState() == QStringLiteral("蓝牙已打开"); }, 5000)) {
        state.SkipWithError("the link did not see the powered adapter");
        return;
    }
    clock.advance(BluetoothService::PowerOnPauseMs);
    test::BusMonitor monitor(bluez->address(), bluez->connection().baseService());
    for (auto _ : state) {
        clock.advance(BluetoothService::WaitIntervalMs);
    }
    state.counters["bus_calls_per_tick"] = callsSeen(monitor) / static_cast<double>(state.iterations());
    if (!link->isWaiting() || link->discoveredPeripheral()) {
        state.SkipWithError("the link stopped waiting for the mouse");
    }
    SharedInstance<BluetoothService>::reset();
}
BENCHMARK(LinkIdleTick)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    test::TestEnvironment::beginTest();
    log::setSinkForTesting([](const QString&) {});  // the program's log lines would hide the figures
    // The mouse's command service and characteristic, which the link asks for.
    DeviceIdentification::setForTesting(
        QList<QVariantMap>{{{"uuid", "0783fff0-8535-b5a0-7140-a304d2495cb8"}},
                           {{"uuid", "0783b03d-8535-b5a0-7140-a304d2495cb8"}}});
    int status = 0;
    {
        test::MockBluez mock;
        if (mock.isRunning()) {
            fillBluez(mock);
            bluez = &mock;
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        } else {
            qCritical("no mock BlueZ: %s", qPrintable(mock.error()));
            status = 1;
        }
    }
    test::TestEnvironment::endTest();
    return status;
}
