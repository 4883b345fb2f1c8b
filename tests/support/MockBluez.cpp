/*
 * Drives python3-dbusmock's bluez5 template on a private bus with synchronous D-Bus calls from the
 * test's own connection. Every helper goes through callOk, which turns an error reply into a
 * non-fatal test failure. start() adds one method to the root object so that objects can be
 * announced apart from being created; addObject and announce together reproduce how BlueZ exposes
 * a device's GATT tree, and callCount reads back the calls the mock recorded.
 */
#include "support/MockBluez.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QTest>

Q_DECLARE_METATYPE(sorvel::test::MockMethod)

namespace sorvel::test {

namespace {
const QString kService = QStringLiteral("org.bluez");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
// The test's own interface on the root object: the methods that the template lacks.
const QString kTestMock = QStringLiteral("org.sorvel.TestMock");
}  // namespace

// Marshals a MockMethod as a structure of four strings, the element type of the method list that
// AddObject takes.
QDBusArgument& operator<<(QDBusArgument& argument, const MockMethod& method) {
    argument.beginStructure();
    argument << method.name << method.in << method.out << method.code;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, MockMethod& method) {
    argument.beginStructure();
    argument >> method.name >> method.in >> method.out >> method.code;
    argument.endStructure();
    return argument;
}

MockBluez::MockBluez() {
    // Both the struct and its list must be registered before QVariant::fromValue(methods) can go
    // out in addObject.
    qDBusRegisterMetaType<MockMethod>();
    qDBusRegisterMetaType<QList<MockMethod>>();
    // Stays false when the private daemon failed or the mock never took org.bluez; error() then
    // carries the reason.
    running_ = bus_.isRunning() && start();
}

bool MockBluez::start() {
    if (!bus_.startMock("bluez5", kService)) {
        return false;
    }
    // Announcing an object is the root object's (the object manager's) own signal.
    callOk("/", kMock, "AddMethod",
           {kTestMock, "Announce", "o", "", "self.object_manager_emit_added(str(args[0]))"});
    return true;
}

bool MockBluez::stop() {
    bus_.stopMock();
    QDBusConnection bus = connection();
    // Polls for up to 5 s until the name has left the bus, so the caller knows the old objects are
    // gone before a start().
    return QTest::qWaitFor([&] { return !bus.interface()->isServiceRegistered(kService).value(); }, 5000);
}

void MockBluez::callOk(const QString& path, const QString& interface, const QString& method,
                       const QVariantList& args, QDBusMessage* reply) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, interface, method);
    call.setArguments(args);
    // Blocks for up to 10 s; a refused call is reported as a test failure and the caller still
    // gets the error reply.
    const QDBusMessage answer = connection().call(call, QDBus::Block, 10000);
    if (answer.type() == QDBusMessage::ErrorMessage) {
        ADD_FAILURE() << qPrintable(method) << ": " << qPrintable(answer.errorMessage());
    }
    if (reply) {
        *reply = answer;
    }
}

void MockBluez::bluez(const QString& method, const QVariantList& args) {
    callOk("/", "org.bluez.Mock", method, args);
}

void MockBluez::update(const QString& path, const QString& interface, const QVariantMap& properties) {
    callOk(path, kMock, "UpdateProperties", {interface, properties});
}

void MockBluez::addObject(const QString& path, const QString& interface, const QVariantMap& properties,
                          const QList<MockMethod>& methods) {
    callOk("/", kMock, "AddObject", {path, interface, properties, QVariant::fromValue(methods)});
}

void MockBluez::announce(const QString& path) {
    callOk("/", kTestMock, "Announce", {QVariant::fromValue(QDBusObjectPath(path))});
}

QString MockBluez::characteristicPath(const QString& device) {
    return device + "/service0010/char0011";
}

void MockBluez::addGattService(const QString& device, const QString& serviceUuid,
                               const QString& characteristicUuid, const QStringList& characteristicFlags) {
    // For a device at D the service lives at D/service0010 and its characteristic at
    // D/service0010/char0011; both UUIDs are lowered.
    const QString service = device + "/service0010";
    addObject(service, "org.bluez.GattService1",
              {{"UUID", serviceUuid.toLower()},
               {"Device", QVariant::fromValue(QDBusObjectPath(device))},
               {"Primary", true}},
              {});
    const QString notifying =
        "self.UpdateProperties('org.bluez.GattCharacteristic1', {'Notifying': dbus.Boolean(%1)})";
    addObject(characteristicPath(device), "org.bluez.GattCharacteristic1",
              {{"UUID", characteristicUuid.toLower()},
               {"Service", QVariant::fromValue(QDBusObjectPath(service))},
               {"Flags", characteristicFlags},
               {"Value", QByteArray()},
               {"Notifying", false}},
              {{"StartNotify", "", "", notifying.arg("True")},
               {"StopNotify", "", "", notifying.arg("False")},
               {"WriteValue", "aya{sv}", "", ""}});
    // The service is announced before its characteristic, the order in which they were added.
    announce(service);
    announce(characteristicPath(device));
}

int MockBluez::callCount(const QString& path, const QString& method) {
    QDBusMessage reply;
    callOk(path, kMock, "GetMethodCalls", {method}, &reply);
    // -1 when the call failed or returned nothing; otherwise each recorded call is a structure of
    // a timestamp and its arguments, counted without looking at them.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return -1;
    }
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    int calls = 0;
    list.beginArray();
    while (!list.atEnd()) {
        list.beginStructure();
        quint64 time = 0;
        QVariantList args;
        list >> time >> args;
        list.endStructure();
        ++calls;
    }
    list.endArray();
    return calls;
}

}  // namespace sorvel::test
