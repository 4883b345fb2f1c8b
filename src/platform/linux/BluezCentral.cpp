/*
 * Carries Bluetooth LE requests to BlueZ over D-Bus and answers most questions from a local copy
 * of BlueZ's objects. start() subscribes to BlueZ's signals and then reads the whole object tree.
 * That reply fills objects_, sets the state from the adapters, and runs the questions that waited
 * for it. Questions about connected devices, services and characteristics are read from that copy.
 * Connect, notify, read and write go out as asynchronous calls whose replies reach the delegate.
 * The signal handlers keep the copy current and use inUse_, awaitingServices_, notifying_ and
 * characteristics_ to tell the delegate about disconnections, resolved services and notified
 * values.
 */
#include "platform/linux/BluezCentral.h"

#include "platform/BleUuid.h"
#include "platform/Log.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

#include <utility>

namespace sorvel {
namespace {
const QString kService = QStringLiteral("org.bluez");
const QString kObjectManager = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kAdapter = QStringLiteral("org.bluez.Adapter1");
const QString kDevice = QStringLiteral("org.bluez.Device1");
const QString kGattService = QStringLiteral("org.bluez.GattService1");
const QString kGattCharacteristic = QStringLiteral("org.bluez.GattCharacteristic1");
// Every call made through call() gives up after 10 seconds, and its handler then receives an
// error.
constexpr int kCallTimeoutMs = 10000;

// An array can arrive still marshalled as a QDBusArgument (inside a nested variant map) or already
// converted to a list, so both forms are accepted.
QStringList stringList(const QVariant& value) {
    if (value.canConvert<QDBusArgument>()) {
        return qdbus_cast<QStringList>(value.value<QDBusArgument>());
    }
    return value.toStringList();
}

// An object path can arrive as a QDBusObjectPath or as plain text, so both compare the same way
// against the stored paths.
QString objectPath(const QVariant& value) {
    if (value.canConvert<QDBusObjectPath>()) {
        return value.value<QDBusObjectPath>().path();
    }
    return value.toString();
}

// As with stringList: a byte array can arrive marshalled or already converted.
QByteArray bytes(const QVariant& value) {
    if (value.canConvert<QDBusArgument>()) {
        return qdbus_cast<QByteArray>(value.value<QDBusArgument>());
    }
    return value.toByteArray();
}

// A refusal by the bus's policy and BlueZ's own NotAuthorized both count as the unauthorized
// state.
bool isAccessDenied(const QDBusError& error) {
    return error.type() == QDBusError::AccessDenied ||
           error.name() == QLatin1String("org.bluez.Error.NotAuthorized");
}
}  // namespace

// Registered before any call, so that qdbus_cast and demarshalling can handle a{sv} maps and the
// per-interface property maps in replies and signals.
BluezCentral::BluezCentral(QDBusConnection bus) : bus_(std::move(bus)) {
    qDBusRegisterMetaType<QVariantMap>();
    qDBusRegisterMetaType<Interfaces>();
}

BluezCentral::~BluezCentral() = default;

// Unknown flag texts add nothing, and repeated ones are harmless because bits are OR-ed. For
// example, {"read", "notify", "secure-read"} gives Read | Notify.
quint32 BluezCentral::propertiesOfFlags(const QStringList& flags) {
    static const QHash<QString, quint32> bits = {
        {"broadcast", BleProperty::Broadcast},
        {"read", BleProperty::Read},
        {"write-without-response", BleProperty::WriteWithoutResponse},
        {"write", BleProperty::Write},
        {"notify", BleProperty::Notify},
        {"indicate", BleProperty::Indicate},
        {"authenticated-signed-writes", BleProperty::AuthenticatedSignedWrites},
        {"extended-properties", BleProperty::ExtendedProperties},
    };
    quint32 properties = 0;
    for (const QString& flag : flags) {
        properties |= bits.value(flag, 0);
    }
    return properties;
}

void BluezCentral::start(Delegate* delegate) {
    delegate_ = delegate;
    if (!bus_.isConnected()) {
        // Without the bus nothing can be known about the adapters: the state is unknown, not "unsupported".
        explainOnce(QStringLiteral("Bluetooth: no D-Bus system bus, so no Bluetooth adapter can be used"));
        loaded_ = true;  // nothing can ever be read: every question gets the empty answer
        setState(BleCentralState::Unknown);
        return;
    }
    // BlueZ that restarts, or starts only now, has objects of its own: read them again.
    watcher_ = new QDBusServiceWatcher(kService, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, [this] { loadObjects(); });
    bus_.connect(kService, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesAdded"), this,
                 SLOT(onInterfacesAdded(QDBusMessage)));
    bus_.connect(kService, QStringLiteral("/"), kObjectManager, QStringLiteral("InterfacesRemoved"), this,
                 SLOT(onInterfacesRemoved(QDBusMessage)));
    // No path is given, so PropertiesChanged from every BlueZ object arrives here; the handler
    // takes the object from the message's path.
    bus_.connect(kService, QString(), kProperties, QStringLiteral("PropertiesChanged"), this,
                 SLOT(onPropertiesChanged(QDBusMessage)));
    // After the subscriptions, so that no change falls between the reading and the first signal.
    loadObjects();
}

// Logs only when reason_ reports the text as new, so a failure that repeats is logged once.
// setState clears reason_ on a powered state, so the same failure is logged again after a
// recovery.
void BluezCentral::explainOnce(const QString& reason) {
    if (reason_.isNew(reason)) {
        KXLog("%1", reason);
    }
}

// The first call always reaches the delegate, even for Unknown, which equals the initial state_.
// After that, only changes are reported.
void BluezCentral::setState(BleCentralState state) {
    if (stateReported_ && state == state_) {
        return;
    }
    state_ = state;
    stateReported_ = true;
    if (state == BleCentralState::PoweredOn || state == BleCentralState::PoweredOff) {
        reason_.forget();
    }
    if (delegate_) {
        delegate_->centralStateChanged(state);
    }
}

// Returns true when the error was handled as unauthorized, so callers skip their own logging and
// state change.
bool BluezCentral::noteAccessDenied(const QDBusError& error) {
    if (!isAccessDenied(error)) {
        return false;
    }
    explainOnce(QStringLiteral("Bluetooth: the system refused access to BlueZ (%1)").arg(error.message()));
    setState(BleCentralState::Unauthorized);
    return true;
}

// The watcher is a child of this object, so a reply that arrives after the central is destroyed
// runs no handler. On success the handler gets an invalid QDBusError. The watcher is deleted later
// because it is still emitting finished when the lambda runs.
void BluezCentral::call(const QString& path, const QString& interface, const QString& method,
                        const QVariantList& args,
                        std::function<void(const QDBusMessage& reply, const QDBusError& error)> handler) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
    message.setArguments(args);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [handler = std::move(handler)](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusMessage reply = finished->reply();
                handler(reply, finished->isError() ? finished->error() : QDBusError());
            });
}

// Each reading takes a new number, and only the reply of the latest one is used. For example, if
// BlueZ restarts twice quickly, readings 1 and 2 are both pending; reply 1 finds loading_ == 2 and
// is dropped.
void BluezCentral::loadObjects() {
    const quint64 reading = ++loading_;
    objects_.beginReading();
    call(QStringLiteral("/"), kObjectManager, QStringLiteral("GetManagedObjects"), {},
         [this, reading](const QDBusMessage& reply, const QDBusError& error) {
             if (reading == loading_) {
                 objectsLoaded(reply, error);
             }
         });
}

// On failure the copy is emptied and the state becomes Unknown, unless access was denied. Either
// way, the steps below reconcile the peripherals in use and release the waiting questions.
void BluezCentral::objectsLoaded(const QDBusMessage& reply, const QDBusError& error) {
    if (error.isValid()) {
        objects_.clear();
        if (!noteAccessDenied(error)) {
            if (error.type() == QDBusError::ServiceUnknown ||
                error.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
                explainOnce(
                    QStringLiteral("Bluetooth: BlueZ is not running, so no Bluetooth adapter can be used"));
            } else {
                explainOnce(QStringLiteral("Bluetooth: BlueZ did not answer (%1)").arg(error.message()));
            }
            setState(BleCentralState::Unknown);
        }
    } else {
        ManagedObjects objects;
        // The reply is a map from object path to a map from interface name to its properties,
        // walked entry by entry.
        if (!reply.arguments().isEmpty()) {
            const auto argument = reply.arguments().first().value<QDBusArgument>();
            argument.beginMap();
            while (!argument.atEnd()) {
                QDBusObjectPath path;
                Interfaces interfaces;
                argument.beginMapEntry();
                argument >> path >> interfaces;
                argument.endMapEntry();
                objects.insert(path.path(), interfaces);
            }
            argument.endMap();
        }
        objects_.reset(objects);
        stateFromObjects();
    }
    // What this program used and BlueZ no longer holds connected has gone with the BlueZ that went away.
    for (const QString& peripheral : QSet<QString>(inUse_)) {
        if (!objects_.properties(peripheral, kDevice).value(QStringLiteral("Connected")).toBool()) {
            peripheralGone(peripheral);
        }
    }
    // A discovery that waited may already have been answered by the new tree. remove() returning
    // true also makes sure each waiting peripheral is reported only once.
    for (const QString& peripheral : QSet<QString>(awaitingServices_)) {
        if (objects_.properties(peripheral, kDevice).value(QStringLiteral("ServicesResolved")).toBool() &&
            awaitingServices_.remove(peripheral)) {
            reportServices(peripheral);
        }
    }
    loaded_ = true;
    // The list is emptied before it runs, so any work that calls whenLoaded again runs at once
    // instead of being added to a list that is being iterated.
    for (const std::function<void()>& work : std::exchange(waitingForLoad_, {})) {
        work();
    }
}

void BluezCentral::whenLoaded(std::function<void()> work) {
    if (loaded_) {
        work();
    } else {
        waitingForLoad_.append(std::move(work));
    }
}

// If any adapter is powered the state is PoweredOn; if there are adapters but none is powered,
// PoweredOff; with no adapter, Unsupported. For example, two adapters with one powered give
// PoweredOn.
void BluezCentral::stateFromObjects() {
    bool anyAdapter = false;
    bool powered = false;
    for (const Interfaces& interfaces : objects_.objects()) {
        const auto adapter = interfaces.constFind(kAdapter);
        if (adapter != interfaces.cend()) {
            anyAdapter = true;
            powered = powered || adapter->value(QStringLiteral("Powered")).toBool();
        }
    }
    if (!anyAdapter) {
        explainOnce(QStringLiteral("Bluetooth: no Bluetooth adapter found"));
        setState(BleCentralState::Unsupported);
        return;
    }
    setState(powered ? BleCentralState::PoweredOn : BleCentralState::PoweredOff);
}

// A device is listed only when it is connected and offers at least one of serviceUuids. All of its
// UUIDs are listed in BleUuid's text form, and its Alias is used when it has no Name.
void BluezCentral::retrieveConnectedPeripherals(const QStringList& serviceUuids,
                                                std::function<void(const QList<BlePeripheral>&)> done) {
    // Answered from the kept objects: asked every second, it must cost neither a bus call nor BlueZ's time.
    whenLoaded([this, serviceUuids, done = std::move(done)] {
        QList<BlePeripheral> found;
        const ManagedObjects& objects = objects_.objects();
        for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
            const QVariantMap device = it.value().value(kDevice);
            if (device.isEmpty() || !device.value(QStringLiteral("Connected")).toBool()) {
                continue;
            }
            QStringList uuids;
            bool offers = false;
            for (const QString& uuid : stringList(device.value(QStringLiteral("UUIDs")))) {
                uuids << BleUuid::text(uuid);
                offers = offers || BleUuid::contains(serviceUuids, uuid);
            }
            if (offers) {
                QString name = device.value(QStringLiteral("Name")).toString();
                if (name.isEmpty()) {
                    name = device.value(QStringLiteral("Alias")).toString();
                }
                found.append(BlePeripheral{it.key(), name, uuids});
            }
        }
        done(found);
    });
}

// AlreadyConnected counts as success, so a device that the desktop already holds is adopted. From
// then on it is in inUse_, which is watched for disconnection. On any other failure the delegate
// is not called.
void BluezCentral::connectPeripheral(const QString& peripheral) {
    call(peripheral, kDevice, QStringLiteral("Connect"), {},
         [this, peripheral](const QDBusMessage&, const QDBusError& error) {
             if (error.isValid() && error.name() != QLatin1String("org.bluez.Error.AlreadyConnected")) {
                 if (!noteAccessDenied(error)) {
                     KXLog("Failed to connect to %1. (%2)", peripheral, error.message());
                 }
                 return;
             }
             inUse_.insert(peripheral);
             if (delegate_) {
                 delegate_->peripheralConnected(peripheral);
             }
         });
}

// Forgets everything this program holds of the peripheral; `stopNotifications` also tells BlueZ to stop
// the notifications it still sends.
void BluezCentral::forget(const QString& peripheral, bool stopNotifications) {
    // erase() returns the next iterator, so entries can be removed during the walk. The StopNotify
    // calls ignore their replies.
    for (auto it = notifying_.begin(); it != notifying_.end();) {
        if (it.value() != peripheral) {
            ++it;
            continue;
        }
        if (stopNotifications) {
            call(it.key(), kGattCharacteristic, QStringLiteral("StopNotify"), {},
                 [](const QDBusMessage&, const QDBusError&) {});
        }
        it = notifying_.erase(it);
    }
    inUse_.remove(peripheral);
    awaitingServices_.remove(peripheral);
}

void BluezCentral::cancelPeripheralConnection(const QString& peripheral) {
    // Only this program's use ends: disconnecting the device would also take the pointer from the desktop.
    forget(peripheral, true);
}

// Only peripherals in inUse_ are reported. forget removes the peripheral from that set, so a
// second signal for the same loss, such as InterfacesRemoved after Connected=false, reports
// nothing.
void BluezCentral::peripheralGone(const QString& peripheral) {
    if (!inUse_.contains(peripheral)) {
        return;
    }
    forget(peripheral, false);
    if (delegate_) {
        delegate_->peripheralDisconnected(peripheral, {});
    }
}

// If the services are not resolved yet, the peripheral is answered later, when ServicesResolved
// turns true in objectsLoaded or onPropertiesChanged.
void BluezCentral::discoverServices(const QString& peripheral) {
    whenLoaded([this, peripheral] {
        if (!objects_.properties(peripheral, kDevice).value(QStringLiteral("ServicesResolved")).toBool()) {
            awaitingServices_.insert(peripheral);  // answered when BlueZ has resolved them
            return;
        }
        // Later, as an answer of BlueZ would come: the delegate is not called back from within its own call.
        QMetaObject::invokeMethod(
            this, [this, peripheral] { reportServices(peripheral); }, Qt::QueuedConnection);
    });
}

// Services belong to a peripheral when their Device property equals its path. The list may be
// empty.
void BluezCentral::reportServices(const QString& peripheral) {
    const ManagedObjects& objects = objects_.objects();
    QList<BleService> services;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const QVariantMap service = it.value().value(kGattService);
        if (!service.isEmpty() && objectPath(service.value(QStringLiteral("Device"))) == peripheral) {
            services.append(
                BleService{it.key(), BleUuid::text(service.value(QStringLiteral("UUID")).toString())});
        }
    }
    if (delegate_) {
        delegate_->servicesDiscovered(peripheral, services, {});
    }
}

// Unlike discoverServices, this does not wait for ServicesResolved; it reports whatever
// characteristics the copy holds for the service.
void BluezCentral::discoverCharacteristics(const QString& peripheral, const BleService& service) {
    whenLoaded([this, peripheral, service] {
        QMetaObject::invokeMethod(
            this, [this, peripheral, service] { reportCharacteristics(peripheral, service); },
            Qt::QueuedConnection);
    });
}

// Characteristics are matched by their Service property. They are also kept in characteristics_ so
// that later Value notifications can give the delegate the full characteristic.
void BluezCentral::reportCharacteristics(const QString& peripheral, const BleService& service) {
    QList<BleCharacteristic> characteristics;
    const ManagedObjects& objects = objects_.objects();
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        const QVariantMap entry = it.value().value(kGattCharacteristic);
        if (entry.isEmpty() || objectPath(entry.value(QStringLiteral("Service"))) != service.id) {
            continue;
        }
        const BleCharacteristic characteristic{
            it.key(), BleUuid::text(entry.value(QStringLiteral("UUID")).toString()),
            propertiesOfFlags(stringList(entry.value(QStringLiteral("Flags"))))};
        characteristics_.insert(it.key(), characteristic);
        characteristics.append(characteristic);
    }
    if (delegate_) {
        delegate_->characteristicsDiscovered(peripheral, service, characteristics, {});
    }
}

// notifying_ changes only when the call succeeds. The delegate is told in every case, with the
// requested `enabled` and the error text if there was one.
void BluezCentral::setNotifyValue(const QString& peripheral, const BleCharacteristic& characteristic,
                                  bool enabled) {
    const QString method = enabled ? QStringLiteral("StartNotify") : QStringLiteral("StopNotify");
    call(characteristic.id, kGattCharacteristic, method, {},
         [this, peripheral, characteristic, enabled](const QDBusMessage&, const QDBusError& error) {
             if (!error.isValid()) {
                 if (enabled) {
                     notifying_.insert(characteristic.id, peripheral);
                 } else {
                     notifying_.remove(characteristic.id);
                 }
             }
             if (delegate_) {
                 delegate_->notificationStateChanged(peripheral, characteristic, enabled,
                                                     error.isValid() ? error.message() : QString());
             }
         });
}

// ReadValue takes an options map; an empty one is passed. On error the delegate gets an empty
// value together with the message.
void BluezCentral::readValue(const QString& peripheral, const BleCharacteristic& characteristic) {
    call(characteristic.id, kGattCharacteristic, QStringLiteral("ReadValue"),
         {QVariant::fromValue(QVariantMap())},
         [this, peripheral, characteristic](const QDBusMessage& reply, const QDBusError& error) {
             const QByteArray value = !error.isValid() && !reply.arguments().isEmpty()
                                          ? bytes(reply.arguments().first())
                                          : QByteArray();
             if (delegate_) {
                 delegate_->valueUpdated(peripheral, characteristic, value,
                                         error.isValid() ? error.message() : QString());
             }
         });
}

// The "request" type waits for the peripheral's acknowledgement and "command" does not. The
// delegate hears about every request write, but about command writes only when they fail.
void BluezCentral::writeValue(const QString& peripheral, const BleCharacteristic& characteristic,
                              const QByteArray& value, bool withResponse) {
    const QVariantMap options{
        {QStringLiteral("type"), withResponse ? QStringLiteral("request") : QStringLiteral("command")}};
    call(characteristic.id, kGattCharacteristic, QStringLiteral("WriteValue"),
         {QVariant::fromValue(value), QVariant::fromValue(options)},
         [this, peripheral, characteristic, withResponse](const QDBusMessage&, const QDBusError& error) {
             if ((withResponse || error.isValid()) && delegate_) {
                 delegate_->valueWritten(peripheral, characteristic,
                                         error.isValid() ? error.message() : QString());
             }
         });
}

// The arguments are the object path and its interfaces with their properties; a shorter message is
// ignored. Only an added adapter can change the state.
void BluezCentral::onInterfacesAdded(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2) {
        return;
    }
    const Interfaces interfaces = qdbus_cast<Interfaces>(args.at(1).value<QDBusArgument>());
    objects_.addInterfaces(objectPath(args.at(0)), interfaces);
    if (interfaces.contains(kAdapter)) {
        stateFromObjects();
    }
}

// The arguments are the object path and the names of the removed interfaces. A removed Device
// interface counts as the peripheral being gone.
void BluezCentral::onInterfacesRemoved(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2) {
        return;
    }
    const QString path = objectPath(args.at(0));
    const QStringList interfaces = args.at(1).toStringList();
    objects_.removeInterfaces(path, interfaces);
    if (interfaces.contains(kAdapter)) {
        stateFromObjects();
    }
    if (interfaces.contains(kDevice)) {
        peripheralGone(path);
    }
}

// The arguments are the interface, the changed properties and, optionally, the invalidated names.
// A disconnection wins over resolved services in the same message. If the characteristic was never
// discovered, valueUpdated gets a default-constructed one.
void BluezCentral::onPropertiesChanged(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2) {
        return;
    }
    const QString interface = args.at(0).toString();
    const QVariantMap changed = qdbus_cast<QVariantMap>(args.at(1).value<QDBusArgument>());
    const QString path = message.path();
    objects_.changeProperties(path, interface, changed,
                              args.size() > 2 ? args.at(2).toStringList() : QStringList());
    if (interface == kAdapter && changed.contains(QStringLiteral("Powered"))) {
        stateFromObjects();
    } else if (interface == kDevice) {
        if (changed.contains(QStringLiteral("Connected")) &&
            !changed.value(QStringLiteral("Connected")).toBool()) {
            peripheralGone(path);
        } else if (changed.value(QStringLiteral("ServicesResolved")).toBool() &&
                   awaitingServices_.remove(path)) {
            reportServices(path);
        }
    } else if (interface == kGattCharacteristic && changed.contains(QStringLiteral("Value"))) {
        const auto peripheral = notifying_.constFind(path);
        if (peripheral != notifying_.cend() && delegate_) {
            delegate_->valueUpdated(peripheral.value(), characteristics_.value(path),
                                    bytes(changed.value(QStringLiteral("Value"))), {});
        }
    }
}

}  // namespace sorvel
