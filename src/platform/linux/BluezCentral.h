#pragma once

#include "platform/BleCentral.h"
#include "platform/Log.h"
#include "platform/linux/BluezObjectCache.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QVariantMap>

class QDBusMessage;
class QDBusServiceWatcher;

namespace sorvel {

// The Bluetooth LE central over BlueZ's D-Bus API. Peripherals are BlueZ device objects, services and
// characteristics its GATT objects; their object paths are the ids. The adapter's presence and power give the
// state; a bus that refuses us (AccessDenied) gives the unauthorized state.
// BlueZ's objects are read once at start and whenever BlueZ (re)appears on the bus, and kept current from its
// change signals: the questions asked every second while waiting for the mouse cost no bus call.
class BluezCentral : public QObject, public BleCentral {
    Q_OBJECT
  public:
    using Interfaces = BluezObjectCache::Interfaces;
    using ManagedObjects = BluezObjectCache::Objects;

    explicit BluezCentral(QDBusConnection bus = QDBusConnection::systemBus());
    ~BluezCentral() override;

    void start(Delegate* delegate) override;
    BleCentralState state() const override { return state_; }
    void retrieveConnectedPeripherals(const QStringList& serviceUuids,
                                      std::function<void(const QList<BlePeripheral>&)> done) override;
    void connectPeripheral(const QString& peripheral) override;
    void cancelPeripheralConnection(const QString& peripheral) override;
    void discoverServices(const QString& peripheral) override;
    void discoverCharacteristics(const QString& peripheral, const BleService& service) override;
    void setNotifyValue(const QString& peripheral, const BleCharacteristic& characteristic,
                        bool enabled) override;
    void readValue(const QString& peripheral, const BleCharacteristic& characteristic) override;
    void writeValue(const QString& peripheral, const BleCharacteristic& characteristic,
                    const QByteArray& value, bool withResponse) override;

    // The characteristic property bits of BlueZ's "Flags" texts.
    static quint32 propertiesOfFlags(const QStringList& flags);

  private slots:
    void onInterfacesAdded(const QDBusMessage& message);
    void onInterfacesRemoved(const QDBusMessage& message);
    void onPropertiesChanged(const QDBusMessage& message);

  private:
    void call(const QString& path, const QString& interface, const QString& method, const QVariantList& args,
              std::function<void(const QDBusMessage& reply, const QDBusError& error)> handler);
    // Reads BlueZ's whole object tree into the cache, then answers what waited for it.
    void loadObjects();
    void objectsLoaded(const QDBusMessage& reply, const QDBusError& error);
    // Runs `work` at once when the objects have been read, else as soon as they are.
    void whenLoaded(std::function<void()> work);
    void stateFromObjects();
    void setState(BleCentralState state);
    void explainOnce(const QString& reason);
    bool noteAccessDenied(const QDBusError& error);
    void reportServices(const QString& peripheral);
    void reportCharacteristics(const QString& peripheral, const BleService& service);
    void peripheralGone(const QString& peripheral);
    void forget(const QString& peripheral, bool stopNotifications);

    QDBusConnection bus_;
    Delegate* delegate_ = nullptr;
    BleCentralState state_ = BleCentralState::Unknown;
    bool stateReported_ = false;
    log::ChangedLine reason_;
    QDBusServiceWatcher* watcher_ = nullptr;
    BluezObjectCache objects_;
    bool loaded_ = false;  // the first reading has ended (with the objects or not)
    quint64 loading_ = 0;  // the reading whose answer counts; older answers are dropped
    QList<std::function<void()>> waitingForLoad_;        // questions asked before the first reading ended
    QSet<QString> inUse_;                                // peripherals this program connected
    QSet<QString> awaitingServices_;                     // discovery waits for ServicesResolved
    QHash<QString, BleCharacteristic> characteristics_;  // by object path
    QHash<QString, QString> notifying_;                  // characteristic path -> peripheral path
};

}  // namespace sorvel
