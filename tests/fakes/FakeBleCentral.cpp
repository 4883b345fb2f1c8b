/*
 * Implements the scripted Bluetooth LE central. Each call from the program records what was asked,
 * and any answer goes through later() to the delegate, so nothing reaches the program until the
 * test runs the scheduler. Peripherals live in peripherals_. Their connectedToSystem flag decides
 * whether retrieveConnectedPeripherals() lists them and connectPeripheral() accepts them.
 * connectedToProgram_ holds the peripherals the program connected, and only those trigger a
 * disconnect callback. The queued answers of the program-facing calls call delegate_ directly, so
 * start() must have set it before the scheduler runs them.
 */
#include "fakes/FakeBleCentral.h"

#include "platform/BleUuid.h"
#include "platform/Scheduler.h"
#include "platform/Seam.h"

namespace sorvel::test {

// Queued work captures this, so the fake must outlive whatever it has scheduled.
void FakeBleCentral::later(std::function<void()> work) {
    Seam<Scheduler>::get().after(0, std::move(work));
}

// The returned pointer points into peripherals_, and a later addPeripheral() may invalidate it.
const FakeBleCentral::Peripheral* FakeBleCentral::find(const QString& id) const {
    for (const Peripheral& peripheral : peripherals_) {
        if (peripheral.id == id) {
            return &peripheral;
        }
    }
    return nullptr;
}

// The UUID is matched with BleUuid::same across every service of the peripheral, and the first
// match wins.
const BleCharacteristic* FakeBleCentral::findCharacteristic(const QString& peripheral,
                                                            const QString& uuid) const {
    const Peripheral* found = find(peripheral);
    if (!found) {
        return nullptr;
    }
    for (const Service& service : found->services) {
        for (const BleCharacteristic& characteristic : service.characteristics) {
            if (BleUuid::same(characteristic.uuid, uuid)) {
                return &characteristic;
            }
        }
    }
    return nullptr;
}

// The id keeps the UUID as given, while the uuid field takes the BleUuid::text form; for example
// "2a19" gives the id "char-2a19".
BleCharacteristic FakeBleCentral::characteristic(const QString& uuid, quint32 properties) {
    return BleCharacteristic{"char-" + uuid, BleUuid::text(uuid), properties};
}

BleService FakeBleCentral::service(const QString& uuid) {
    return BleService{"service-" + uuid, BleUuid::text(uuid)};
}

// The queued work reads state_ when it runs. A setState() that comes before the scheduler runs
// therefore also changes what this first report says.
void FakeBleCentral::start(Delegate* delegate) {
    delegate_ = delegate;
    later([this] { delegate_->centralStateChanged(state_); });
}

// Before start() this only stores the state. Afterwards the value is captured, so each call
// reports its own state.
void FakeBleCentral::setState(BleCentralState state) {
    state_ = state;
    if (delegate_) {
        later([this, state] { delegate_->centralStateChanged(state); });
    }
}

void FakeBleCentral::addPeripheral(Peripheral peripheral) {
    peripherals_.append(std::move(peripheral));
}

// The delegate hears of the loss only if the program had connected the peripheral, so a second
// call reports nothing.
void FakeBleCentral::disconnectFromSystem(const QString& peripheral, const QString& error) {
    for (Peripheral& entry : peripherals_) {
        if (entry.id == peripheral) {
            entry.connectedToSystem = false;
        }
    }
    if (connectedToProgram_.removeAll(peripheral) > 0 && delegate_) {
        later([this, peripheral, error] { delegate_->peripheralDisconnected(peripheral, error); });
    }
}

// The peripheral becomes listable and connectable again, but the program is neither reconnected
// nor told.
void FakeBleCentral::connectToSystem(const QString& peripheral) {
    for (Peripheral& entry : peripherals_) {
        if (entry.id == peripheral) {
            entry.connectedToSystem = true;
        }
    }
}

void FakeBleCentral::notify(const QString& peripheral, const QString& characteristicUuid,
                            const QByteArray& value) {
    const BleCharacteristic* characteristic = findCharacteristic(peripheral, characteristicUuid);
    Q_ASSERT(characteristic);
    // A copy is taken because the pointer into peripherals_ may not survive until the queued work
    // runs.
    const BleCharacteristic copy = *characteristic;
    later([this, peripheral, copy, value] { delegate_->valueUpdated(peripheral, copy, value, {}); });
}

void FakeBleCentral::retrieveConnectedPeripherals(const QStringList& serviceUuids,
                                                  std::function<void(const QList<BlePeripheral>&)> done) {
    ++retrieveCount_;
    lastRetrievedUuids_ = serviceUuids;
    QList<BlePeripheral> found;
    // A peripheral is reported when it is connected to the system and any of its services is in
    // serviceUuids. The UUIDs reported for it include all of its services.
    for (const Peripheral& peripheral : peripherals_) {
        if (!peripheral.connectedToSystem) {
            continue;
        }
        QStringList uuids;
        bool offers = false;
        for (const Service& service : peripheral.services) {
            uuids << service.service.uuid;
            offers = offers || BleUuid::contains(serviceUuids, service.service.uuid);
        }
        if (offers) {
            found.append(BlePeripheral{peripheral.id, peripheral.name, uuids});
        }
    }
    later([done = std::move(done), found] { done(found); });
}

// Every request is recorded, including unknown or off-system ones, which never get an answer. A
// repeated connect is not listed twice but is answered again.
void FakeBleCentral::connectPeripheral(const QString& peripheral) {
    connectRequests_ << peripheral;
    const Peripheral* found = find(peripheral);
    if (!found || !found->connectedToSystem) {
        return;
    }
    if (!connectedToProgram_.contains(peripheral)) {
        connectedToProgram_ << peripheral;
    }
    later([this, peripheral] { delegate_->peripheralConnected(peripheral); });
}

void FakeBleCentral::cancelPeripheralConnection(const QString& peripheral) {
    cancelled_ << peripheral;
    // Cancelling sends no callback to the delegate.
    connectedToProgram_.removeAll(peripheral);
}

void FakeBleCentral::discoverServices(const QString& peripheral) {
    const Peripheral* found = find(peripheral);
    QList<BleService> services;
    // An unknown peripheral is answered with an empty service list.
    if (found) {
        for (const Service& service : found->services) {
            services << service.service;
        }
    }
    later([this, peripheral, services] { delegate_->servicesDiscovered(peripheral, services, {}); });
}

void FakeBleCentral::discoverCharacteristics(const QString& peripheral, const BleService& service) {
    const Peripheral* found = find(peripheral);
    QList<BleCharacteristic> characteristics;
    if (found) {
        for (const Service& entry : found->services) {
            // Services are matched by id, not by UUID, and the last matching entry wins.
            if (entry.service.id == service.id) {
                characteristics = entry.characteristics;
            }
        }
    }
    later([this, peripheral, service, characteristics] {
        delegate_->characteristicsDiscovered(peripheral, service, characteristics, {});
    });
}

void FakeBleCentral::setNotifyValue(const QString& peripheral, const BleCharacteristic& characteristic,
                                    bool enabled) {
    // The state is stored under "peripheral|UUID" with the UUID in upper case, and isNotifying()
    // looks it up in the BleUuid::text form.
    notifying_[peripheral + "|" + characteristic.uuid.toUpper()] = enabled;
    later([this, peripheral, characteristic, enabled] {
        delegate_->notificationStateChanged(peripheral, characteristic, enabled, {});
    });
}

bool FakeBleCentral::isNotifying(const QString& peripheral, const QString& characteristicUuid) const {
    return notifying_.value(peripheral + "|" + BleUuid::text(characteristicUuid), false);
}

void FakeBleCentral::readValue(const QString& peripheral, const BleCharacteristic& characteristic) {
    // The request is recorded with the UUID as given, but the value is looked up by the upper-case
    // UUID. An empty array is used when none was set.
    readRequests_ << characteristic.uuid;
    const QByteArray value = readValues_.value(characteristic.uuid.toUpper());
    later([this, peripheral, characteristic, value] {
        delegate_->valueUpdated(peripheral, characteristic, value, {});
    });
}

void FakeBleCentral::writeValue(const QString& peripheral, const BleCharacteristic& characteristic,
                                const QByteArray& value, bool withResponse) {
    writes_.push_back(Write{peripheral, characteristic.uuid, value, withResponse});
    // There is an answer only for writes with response or when an error is set. The error is the
    // one set at the time of the call.
    if (withResponse || !writeError_.isEmpty()) {
        const QString error = writeError_;
        later([this, peripheral, characteristic, error] {
            delegate_->valueWritten(peripheral, characteristic, error);
        });
    }
}

}  // namespace sorvel::test
