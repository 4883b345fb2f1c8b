#include "device/BluetoothService.h"
#include "device/DeviceIdentification.h"
#include "fakes/FakeHidManager.h"
#include "fakes/RecordingKeyDispatcher.h"
#include "fakes/VirtualScheduler.h"
#include "platform/Seam.h"
#include "platform/linux/BluezCentral.h"
#include "support/BusMonitor.h"
#include "support/MockBluez.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QTest>

using namespace sorvel;

namespace {
const QString kMouseAddress = "11:22:33:44:55:66";
const QString kMouse = "/org/bluez/hci0/dev_11_22_33_44_55_66";
const QString kServiceUuid = "0783FFF0-8535-B5A0-7140-A304D2495CB8";
const QString kCommandUuid = "0783B03D-8535-B5A0-7140-A304D2495CB8";

// The Bluetooth link on the real BlueZ backend, over the mock BlueZ on a private bus. The clock is virtual,
// so a tick of the link's one-second wait is one step of the test; the bus and BlueZ's signals are real.
class BluetoothOnBluez : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(mock.isRunning()) << qPrintable(mock.error());
        clock = &Seam<Scheduler>::install(std::make_unique<test::VirtualScheduler>());
        Seam<KeyDispatcher>::install(std::make_unique<test::RecordingKeyDispatcher>());
        Seam<HidManager>::install(std::make_unique<test::FakeHidManager>());
        DeviceIdentification::setForTesting(
            QList<QVariantMap>{{{"uuid", kServiceUuid.toLower()}}, {{"uuid", kCommandUuid.toLower()}}});
        Seam<BleCentral>::install(std::make_unique<BluezCentral>(mock.connection()));
    }
    void TearDown() override { SharedInstance<BluetoothService>::reset(); }

    // A powered adapter that knows the mouse (not connected) with its GATT objects, and a connected keyboard.
    void addAdapterMouseAndKeyboard() {
        mock.bluez("AddAdapter", {"hci0", "desk"});
        mock.bluez("AddDevice", {"hci0", kMouseAddress, "Varnel Mouse"});
        mock.update(kMouse, "org.bluez.Device1",
                    {{"UUIDs", QStringList{"00001812-0000-1000-8000-00805f9b34fb", kServiceUuid.toLower()}}});
        mock.addGattService(kMouse, kServiceUuid, kCommandUuid, {"write-without-response", "notify"});
        mock.bluez("AddDevice", {"hci0", "11:22:33:44:55:77", "Keyboard"});
        mock.bluez("ConnectDevice", {"hci0", "11:22:33:44:55:77"});
    }

    // Starts the link and lets its wait for the mouse begin once the adapter is on.
    BluetoothService* startWaiting() {
        BluetoothService* service = BluetoothService::sharedManager();
        EXPECT_TRUE(QTest::qWaitFor([&] { return service->bleWorkState() == "蓝牙已打开"; }, 5000));
        clock->advance(BluetoothService::PowerOnPauseMs);
        EXPECT_TRUE(service->isWaiting());
        return service;
    }

    // Lets BlueZ's signals that are under way arrive, without moving the clock.
    static void deliver() { QTest::qWait(50); }
    // Waits, without moving the clock, until BlueZ's signals of the mouse's connection have reached the
    // central, however loaded the machine: in use a tick comes a second later, here at once.
    static bool centralSeesTheMouse() {
        return QTest::qWaitFor(
            [] {
                bool seen = false;
                Seam<BleCentral>::get().retrieveConnectedPeripherals(
                    {kServiceUuid}, [&seen](const QList<BlePeripheral>& found) {
                        for (const BlePeripheral& peripheral : found) {
                            seen = seen || peripheral.id == kMouse;
                        }
                    });
                QTest::qWait(20);
                return seen;
            },
            10000);
    }
    void tick() { clock->advance(BluetoothService::WaitIntervalMs); }

    test::MockBluez mock;
    test::VirtualScheduler* clock = nullptr;
};

TEST_F(BluetoothOnBluez, IdleTicksAskBlueZNothingAndAMouseThatConnectsIsFoundOnTheNextTick) {
    addAdapterMouseAndKeyboard();
    BluetoothService* service = startWaiting();

    test::BusMonitor monitor(mock.address(), mock.connection().baseService());
    ASSERT_TRUE(monitor.isWatching()) << qPrintable(monitor.error());
    for (int i = 0; i < 10; ++i) {
        tick();
        deliver();
    }
    // A call of the test's own closes the watch: every call sent before it has been seen by then.
    mock.connection().interface()->isServiceRegistered("org.bluez");
    ASSERT_TRUE(monitor.waitForCall("NameHasOwner"));
    const QStringList calls = monitor.calls();
    EXPECT_EQ(calls.mid(0, calls.indexOf("org.freedesktop.DBus.NameHasOwner")).join(", ").toStdString(), "");
    EXPECT_FALSE(service->discoveredPeripheral());

    mock.bluez("ConnectDevice", {"hci0", kMouseAddress});
    ASSERT_TRUE(centralSeesTheMouse());
    tick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return service->discoveredPeripheral() == kMouse; }, 5000));
    // BlueZ resolves the services after the connection; the link goes on at once, without another tick.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mock.callCount(kMouse, "Connect") == 1; }, 5000));
    deliver();
    EXPECT_FALSE(service->connected());
    mock.update(kMouse, "org.bluez.Device1", {{"ServicesResolved", true}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return service->connected(); }, 5000));
    EXPECT_EQ(service->writeCharacteristic()->uuid, kCommandUuid);

    // A disconnection ends the link at once; the mouse that comes back is found on the next tick.
    mock.bluez("DisconnectDevice", {"hci0", kMouseAddress});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !service->connected(); }, 5000));
    EXPECT_TRUE(service->isWaiting());
    mock.bluez("ConnectDevice", {"hci0", kMouseAddress});
    ASSERT_TRUE(centralSeesTheMouse());
    tick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return service->connected(); }, 5000));
}

// A key held on the mouse never sends its release once BlueZ has lost the mouse: the link tells the key
// dispatcher so, once for the mouse, and not for another device that goes.
TEST_F(BluetoothOnBluez, TheMouseDroppingOffTellsTheKeyDispatcherTheBluetoothLinkIsGone) {
    addAdapterMouseAndKeyboard();
    mock.update(kMouse, "org.bluez.Device1", {{"ServicesResolved", true}});
    mock.bluez("ConnectDevice", {"hci0", kMouseAddress});
    BluetoothService* service = startWaiting();
    ASSERT_TRUE(centralSeesTheMouse());
    tick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->connected(); }, 5000));
    auto& dispatcher = static_cast<test::RecordingKeyDispatcher&>(Seam<KeyDispatcher>::get());

    mock.bluez("DisconnectDevice", {"hci0", "11:22:33:44:55:77"});  // the keyboard
    deliver();
    EXPECT_TRUE(dispatcher.linksLost.empty());

    // As BlueZ reports a mouse that went out of range: its notifications stop and it is no longer connected.
    mock.update(test::MockBluez::characteristicPath(kMouse), "org.bluez.GattCharacteristic1",
                {{"Notifying", false}});
    mock.update(kMouse, "org.bluez.Device1", {{"Connected", false}, {"ServicesResolved", false}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service->connected(); }, 5000));
    deliver();
    EXPECT_EQ(dispatcher.linksLost, std::vector<bool>{true});
}

TEST_F(BluetoothOnBluez, AfterBlueZRestartsTheMouseIsFoundOnTheFirstTick) {
    addAdapterMouseAndKeyboard();
    mock.update(kMouse, "org.bluez.Device1", {{"ServicesResolved", true}});
    mock.bluez("ConnectDevice", {"hci0", kMouseAddress});
    BluetoothService* service = startWaiting();
    tick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->connected(); }, 5000));

    // BlueZ goes away: with it the mouse it held.
    ASSERT_TRUE(mock.stop());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !service->connected(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return service->bleWorkState() == "未知蓝牙状态"; }, 5000));

    // It comes back with nothing, then finds its adapter and the mouse again.
    ASSERT_TRUE(mock.start());
    addAdapterMouseAndKeyboard();
    mock.update(kMouse, "org.bluez.Device1", {{"ServicesResolved", true}});
    mock.bluez("ConnectDevice", {"hci0", kMouseAddress});
    EXPECT_TRUE(QTest::qWaitFor([&] { return service->bleWorkState() == "蓝牙已打开"; }, 5000));
    ASSERT_TRUE(centralSeesTheMouse());
    clock->advance(BluetoothService::PowerOnPauseMs);
    tick();
    EXPECT_TRUE(QTest::qWaitFor([&] { return service->connected(); }, 5000));
}

}  // namespace
