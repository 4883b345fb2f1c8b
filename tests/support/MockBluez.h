#pragma once

#include "support/PrivateDbus.h"

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace sorvel::test {

// A method of an object that dbusmock adds: name, in and out signatures, Python code.
struct MockMethod {
    QString name, in, out, code;
};

// BlueZ stood in for by python3-dbusmock's bluez5 template on a private bus. Every call fails the running
// test when the mock refuses it.
class MockBluez {
  public:
    MockBluez();

    bool isRunning() const { return running_; }
    QString error() const { return bus_.error(); }
    QString address() const { return bus_.address(); }
    QDBusConnection connection() const { return bus_.connection(); }

    // A method of the template's org.bluez.Mock interface (AddAdapter, AddDevice, ConnectDevice, ...).
    void bluez(const QString& method, const QVariantList& args);
    // Sets properties of an object and sends PropertiesChanged.
    void update(const QString& path, const QString& interface, const QVariantMap& properties);
    // Adds an object without telling anyone, as the objects that existed before a client started.
    void addObject(const QString& path, const QString& interface, const QVariantMap& properties,
                   const QList<MockMethod>& methods);
    // Sends InterfacesAdded for an object that addObject() made, as BlueZ does for every new object.
    void announce(const QString& path);
    // Adds a primary GATT service of the device at `device` with one characteristic and announces both, as
    // BlueZ does once it has resolved the device's services. The characteristic takes WriteValue, and
    // StartNotify and StopNotify turn its Notifying on and off as BlueZ's do.
    void addGattService(const QString& device, const QString& serviceUuid, const QString& characteristicUuid,
                        const QStringList& characteristicFlags);
    // The path of that characteristic.
    static QString characteristicPath(const QString& device);
    // The number of calls of `method` that the object has taken.
    int callCount(const QString& path, const QString& method);

    // BlueZ leaves the bus (its objects go with it) and comes back empty, as when its service restarts.
    bool stop();
    bool start();

  private:
    void callOk(const QString& path, const QString& interface, const QString& method,
                const QVariantList& args, QDBusMessage* reply = nullptr);

    PrivateDbus bus_;
    bool running_ = false;
};

}  // namespace sorvel::test
