/*
 * Tests the BlueZ-backed BLE central and the UUID helpers it uses. The pure tests call static
 * helpers directly. The others give BluezCentral a D-Bus connection: first to no bus, then to a
 * private bus without BlueZ, then to a mock BlueZ whose adapters, devices and GATT objects the
 * test adds and changes. Every report goes to a Recorder delegate, and because the central answers
 * asynchronously, each step waits with qWaitFor for the recorder to change before checking it. The
 * log sink is redirected so the failure cases can require exactly one explaining line.
 */
#include "platform/BleUuid.h"
#include "platform/Log.h"
#include "platform/linux/BluezCentral.h"
#include "support/MockBluez.h"
#include "support/PrivateDbus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTest>

using namespace sorvel;

namespace {
// A 128-bit service UUID outside the Bluetooth base, so BleUuid keeps it in full. It is written in
// upper case, the form BleUuid prints.
const QString kMouseService = "0783FFF1-8535-B5A0-7140-A304D2495CB8";
// The BlueZ object path of device 11:22:33:44:55:66 on adapter hci0, matching the devices the mock
// adds below.
const QString kDevicePath = "/org/bluez/hci0/dev_11_22_33_44_55_66";

TEST(BleUuid, PrintsUuidsOfTheBluetoothBaseInTheirShortForm) {
    struct Case {
        QString uuid, text;
    };
    // A UUID on the Bluetooth base 0000xxxx-0000-1000-8000-00805f9b34fb shortens to four digits,
    // as FFF0 shows. A 32-bit one such as 1234abcd keeps eight. Other text is upper-cased, and the
    // last case shows that it is also trimmed.
    for (const Case& c :
         {Case{"0000fff0-0000-1000-8000-00805f9b34fb", "FFF0"},
          Case{"0000FFF0-0000-1000-8000-00805F9B34FB", "FFF0"},
          Case{"1234abcd-0000-1000-8000-00805f9b34fb", "1234ABCD"},
          Case{"0783fff1-8535-b5a0-7140-a304d2495cb8", "0783FFF1-8535-B5A0-7140-A304D2495CB8"},
          Case{"fff0", "FFF0"}, Case{" not a uuid ", "NOT A UUID"}}) {
        EXPECT_EQ(BleUuid::text(c.uuid), c.text) << qPrintable(c.uuid);
    }
    // same compares the normalised forms, so a short form matches its full base form.
    EXPECT_TRUE(BleUuid::same("fff0", "0000FFF0-0000-1000-8000-00805F9B34FB"));
    EXPECT_FALSE(BleUuid::same("fff1", "0000FFF0-0000-1000-8000-00805F9B34FB"));
    // contains matches the mouse service even though the list holds it in lower case.
    EXPECT_TRUE(BleUuid::contains({"FFE0", kMouseService.toLower()}, kMouseService));
}

TEST(BluezCentral, FlagsBecomePropertyBits) {
    // With the GATT property bits read 0x02, write-without-response 0x04, write 0x08, notify 0x10
    // and indicate 0x20: 0x04|0x10 = 0x14 and 0x02|0x08|0x20 = 0x2A. An unknown flag adds nothing,
    // and no flags give 0.
    EXPECT_EQ(BluezCentral::propertiesOfFlags({"write-without-response", "notify"}), 0x14u);
    EXPECT_EQ(BluezCentral::propertiesOfFlags({"read", "write", "indicate", "unknown-flag"}), 0x2Au);
    EXPECT_EQ(BluezCentral::propertiesOfFlags({}), 0u);
}

// Records what the central reports.
class Recorder : public BleCentral::Delegate {
  public:
    // List fields append on each callback, so tests can check both order and count.
    QList<BleCentralState> states;
    QStringList connected, disconnected;
    QList<BleService> services;
    QList<BleCharacteristic> characteristics;
    QStringList notifyErrors;
    QList<QByteArray> values;
    QStringList writeErrors;
    int writes = 0;

    void centralStateChanged(BleCentralState state) override { states << state; }
    void peripheralConnected(const QString& p) override { connected << p; }
    void peripheralDisconnected(const QString& p, const QString&) override { disconnected << p; }
    // Services and characteristics keep only the latest list reported.
    void servicesDiscovered(const QString&, const QList<BleService>& s, const QString&) override {
        services = s;
    }
    void characteristicsDiscovered(const QString&, const BleService&, const QList<BleCharacteristic>& c,
                                   const QString&) override {
        characteristics = c;
    }
    void notificationStateChanged(const QString&, const BleCharacteristic&, bool,
                                  const QString& error) override {
        notifyErrors << error;
    }
    void valueUpdated(const QString&, const BleCharacteristic&, const QByteArray& value,
                      const QString&) override {
        values << value;
    }
    // writes counts each write callback, success or error, in step with writeErrors.
    void valueWritten(const QString&, const BleCharacteristic&, const QString& error) override {
        ++writes;
        writeErrors << error;
    }
};

// A function-level static, so the capture-free sink lambda in watchLog can reach it; watchLog
// clears it at the start of each test.
QStringList* logLines() {
    static QStringList lines;
    return &lines;
}
void watchLog() {
    logLines()->clear();
    log::setSinkForTesting([](const QString& line) { logLines()->append(line); });
}

TEST(BluezCentral, WithoutASystemBusItsStateIsUnknownWithOneClearLine) {
    watchLog();
    Recorder recorder;
    // Connects to a socket path that does not exist, under its own connection name, which is
    // released at the end of the test.
    BluezCentral central(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "sorvel-no-bus"));
    central.start(&recorder);
    // Checked right after start without waiting, so with no bus the Unknown state is reported
    // during start itself.
    EXPECT_EQ(recorder.states, QList<BleCentralState>{BleCentralState::Unknown});
    ASSERT_EQ(logLines()->size(), 1);
    EXPECT_TRUE(logLines()->first().contains("no D-Bus system bus"));
    QDBusConnection::disconnectFromBus("sorvel-no-bus");
}

TEST(BluezCentral, WithoutBlueZItsStateIsUnknownWithOneClearLine) {
    test::PrivateDbus bus;
    ASSERT_TRUE(bus.isRunning()) << qPrintable(bus.error());
    watchLog();
    Recorder recorder;
    BluezCentral central(bus.connection());
    central.start(&recorder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.states.isEmpty(); }, 5000));
    EXPECT_EQ(recorder.states, QList<BleCentralState>{BleCentralState::Unknown});
    ASSERT_EQ(logLines()->size(), 1);
    EXPECT_TRUE(logLines()->first().contains("BlueZ is not running"));

    // found starts non-empty, so the wait only passes once the callback has replaced it with an
    // empty list.
    QList<BlePeripheral> found{BlePeripheral{}};
    central.retrieveConnectedPeripherals({"FFF0"}, [&](const QList<BlePeripheral>& list) { found = list; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return found.isEmpty(); }, 5000));
}

class BluezMock : public testing::Test {
  protected:
    // Every test needs the mock running; a failed assertion here skips the test body.
    void SetUp() override { ASSERT_TRUE(mock.isRunning()) << qPrintable(mock.error()); }

    // The central answers from what BlueZ announced: its signals sent before the question arrive first, as
    // they do in the second between two questions of the link.
    QList<BlePeripheral> retrieve(BluezCentral& central, const QStringList& uuids) {
        // Delivers the mock's pending signals before the question is asked. The callback can still
        // arrive later, hence the wait.
        QCoreApplication::processEvents();
        bool done = false;
        QList<BlePeripheral> found;
        central.retrieveConnectedPeripherals(uuids, [&](const QList<BlePeripheral>& list) {
            found = list;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
        return found;
    }

    test::MockBluez mock;
};

TEST_F(BluezMock, ListsOnlyConnectedDevicesThatOfferAServiceOfTheList) {
    Recorder recorder;
    BluezCentral central(mock.connection());
    central.start(&recorder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.states.isEmpty(); }, 5000));
    // With BlueZ present but no adapter the state is Unsupported; adding an adapter moves it to
    // PoweredOn.
    EXPECT_EQ(recorder.states.last(), BleCentralState::Unsupported);  // no adapter yet

    mock.bluez("AddAdapter", {"hci0", "desk"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.states.last() == BleCentralState::PoweredOn; }, 5000));

    mock.bluez("AddDevice", {"hci0", "11:22:33:44:55:66", "Varnel Mouse"});
    mock.bluez("AddDevice", {"hci0", "11:22:33:44:55:77", "Keyboard"});
    mock.bluez("AddDevice", {"hci0", "11:22:33:44:55:88", "Sleeping mouse"});
    // The 66 device offers HID 1812 and the mouse service, 77 only 1812, and 88 only the mouse
    // service.
    mock.update(kDevicePath, "org.bluez.Device1",
                {{"UUIDs", QStringList{"00001812-0000-1000-8000-00805f9b34fb", kMouseService.toLower()}}});
    mock.update("/org/bluez/hci0/dev_11_22_33_44_55_77", "org.bluez.Device1",
                {{"UUIDs", QStringList{"00001812-0000-1000-8000-00805f9b34fb"}}});
    mock.update("/org/bluez/hci0/dev_11_22_33_44_55_88", "org.bluez.Device1",
                {{"UUIDs", QStringList{kMouseService.toLower()}}});
    // None is connected yet, so the answer is empty even though two devices offer the service.
    EXPECT_TRUE(retrieve(central, {kMouseService}).isEmpty());  // nothing connected yet

    mock.bluez("ConnectDevice", {"hci0", "11:22:33:44:55:66"});
    mock.bluez("ConnectDevice", {"hci0", "11:22:33:44:55:77"});
    // 88 offers the service but stays unconnected, and 77 lacks it, so only 66 is listed. Its
    // UUIDs come back normalised: 1812 short and the mouse service in full.
    const QList<BlePeripheral> found = retrieve(central, {"FFF0", kMouseService});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().id, kDevicePath);
    EXPECT_EQ(found.first().name, "Varnel Mouse");
    EXPECT_EQ(found.first().serviceUuids, (QStringList{"1812", kMouseService}));
    // A 16-bit UUID in the list is compared in its short form, whatever its case.
    EXPECT_EQ(retrieve(central, {"1812"}).size(), 2);
    // fff0 is a short base UUID that no device here offers.
    EXPECT_EQ(retrieve(central, {"fff0"}).size(), 0);
    // A device that BlueZ forgets is gone from the answer.
    QDBusMessage forget =
        QDBusMessage::createMethodCall("org.bluez", "/org/bluez/hci0", "org.bluez.Adapter1", "RemoveDevice");
    forget.setArguments({QVariant::fromValue(QDBusObjectPath("/org/bluez/hci0/dev_11_22_33_44_55_77"))});
    // The removal is called straight on BlueZ's adapter over the mock's connection, as another
    // client would do it.
    ASSERT_EQ(mock.connection().call(forget).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(retrieve(central, {"1812"}).size(), 1);

    // Setting Powered to false on the adapter must be reported as PoweredOff.
    mock.update("/org/bluez/hci0", "org.bluez.Adapter1", {{"Powered", false}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.states.last() == BleCentralState::PoweredOff; }, 5000));
}

TEST_F(BluezMock, ConnectsDiscoversNotifiesWritesAndHearsTheDisconnection) {
    mock.bluez("AddAdapter", {"hci0", "desk"});
    mock.bluez("AddDevice", {"hci0", "11:22:33:44:55:66", "Varnel Mouse"});
    mock.bluez("ConnectDevice", {"hci0", "11:22:33:44:55:66"});
    // The service and its characteristic sit below the device path, and each points to its parent
    // through its Service or Device property.
    const QString service = kDevicePath + "/service0010";
    const QString command = service + "/char0011";
    mock.addObject(service, "org.bluez.GattService1",
                   {{"UUID", kMouseService.toLower()},
                    {"Device", QVariant::fromValue(QDBusObjectPath(kDevicePath))},
                    {"Primary", true}},
                   {});
    // Flags give write-without-response 0x04, write 0x08 and notify 0x10, so 0x1C is expected.
    // ReadValue answers with the bytes 0a 01.
    mock.addObject(command, "org.bluez.GattCharacteristic1",
                   {{"UUID", "0783b03d-8535-b5a0-7140-a304d2495cb8"},
                    {"Service", QVariant::fromValue(QDBusObjectPath(service))},
                    {"Flags", QStringList{"write-without-response", "write", "notify"}},
                    {"Value", QByteArray()}},
                   {{"StartNotify", "", "", ""},
                    {"StopNotify", "", "", ""},
                    {"ReadValue", "a{sv}", "ay", "ret = dbus.ByteArray(b'\\x0a\\x01')"},
                    {"WriteValue", "aya{sv}", "", ""}});

    Recorder recorder;
    BluezCentral central(mock.connection());
    central.start(&recorder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.states.isEmpty(); }, 5000));
    // Here the adapter exists before start, so PoweredOn is expected without any later change.
    EXPECT_EQ(recorder.states.last(), BleCentralState::PoweredOn);

    central.connectPeripheral(kDevicePath);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.connected == QStringList{kDevicePath}; }, 5000));

    // Services are reported once BlueZ has resolved them.
    central.discoverServices(kDevicePath);
    // Nothing may be reported before ServicesResolved turns true, and the 100 ms pause gives an
    // early report time to show up.
    QTest::qWait(100);
    EXPECT_TRUE(recorder.services.isEmpty());
    mock.update(kDevicePath, "org.bluez.Device1", {{"ServicesResolved", true}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.services.size() == 1; }, 5000));
    EXPECT_EQ(recorder.services.first().uuid, kMouseService);

    central.discoverCharacteristics(kDevicePath, recorder.services.first());
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.characteristics.size() == 1; }, 5000));
    const BleCharacteristic characteristic = recorder.characteristics.first();
    // The characteristic UUID comes back upper-cased.
    EXPECT_EQ(characteristic.uuid, "0783B03D-8535-B5A0-7140-A304D2495CB8");
    EXPECT_EQ(characteristic.properties, 0x1Cu);

    central.setNotifyValue(kDevicePath, characteristic, true);
    // An empty error string marks a successful StartNotify.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.notifyErrors == QStringList{QString()}; }, 5000));
    central.readValue(kDevicePath, characteristic);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.values.isEmpty(); }, 5000));
    EXPECT_EQ(recorder.values.first(), QByteArray::fromHex("0a01"));
    // A change to the characteristic's Value property must also arrive through valueUpdated.
    mock.update(command, "org.bluez.GattCharacteristic1", {{"Value", QByteArray::fromHex("0a0203")}});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return recorder.values.contains(QByteArray::fromHex("0a0203")); }, 5000));

    // One callback with no error, and exactly one WriteValue call on the mock, are expected.
    central.writeValue(kDevicePath, characteristic, QByteArray::fromHex("0a04a00000"), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.writes == 1; }, 5000));
    EXPECT_EQ(recorder.writeErrors, QStringList{QString()});
    EXPECT_EQ(mock.callCount(command, "WriteValue"), 1);

    // Another device going does not concern this peripheral; its own disconnection does.
    mock.bluez("AddDevice", {"hci0", "11:22:33:44:55:77", "Keyboard"});
    mock.bluez("ConnectDevice", {"hci0", "11:22:33:44:55:77"});
    mock.bluez("DisconnectDevice", {"hci0", "11:22:33:44:55:77"});
    mock.bluez("DisconnectDevice", {"hci0", "11:22:33:44:55:66"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.disconnected.isEmpty(); }, 5000));
    // A short extra wait lets any stray second report arrive before the list is compared.
    QTest::qWait(50);
    EXPECT_EQ(recorder.disconnected, QStringList{kDevicePath});
}

}  // namespace
