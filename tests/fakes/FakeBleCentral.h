#pragma once

#include "platform/BleCentral.h"

#include <QHash>

#include <vector>

namespace sorvel::test {

// A Bluetooth LE central with scripted peripherals. Answers to the program's calls come back through the
// Scheduler seam after 0 ms (run them with VirtualScheduler::runDue()/advance()), as a real central answers
// later, never inside the call.
class FakeBleCentral : public BleCentral {
  public:
    struct Service {
        BleService service;
        QList<BleCharacteristic> characteristics;
    };
    struct Peripheral {
        QString id;
        QString name;
        QList<Service> services;
        bool connectedToSystem = true;
    };
    struct Write {
        QString peripheral;
        QString characteristicUuid;
        QByteArray value;
        bool withResponse = false;
    };

    // --- what the program asks ---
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

    // --- what the test does ---
    // The state reported at start (and the state that a later setState() reports).
    void setState(BleCentralState state);
    void addPeripheral(Peripheral peripheral);
    // The system lost the peripheral: it is no longer listed, and the program hears of it if it uses it.
    void disconnectFromSystem(const QString& peripheral, const QString& error = {});
    // The desktop connected the peripheral again: it is listed again.
    void connectToSystem(const QString& peripheral);
    // The peripheral sends a notification on the characteristic with this UUID.
    void notify(const QString& peripheral, const QString& characteristicUuid, const QByteArray& value);
    // What readValue() answers for a characteristic UUID (empty by default).
    void setReadValue(const QString& characteristicUuid, const QByteArray& value) {
        readValues_[characteristicUuid.toUpper()] = value;
    }
    void setWriteError(const QString& error) { writeError_ = error; }

    static BleCharacteristic characteristic(const QString& uuid, quint32 properties);
    static BleService service(const QString& uuid);

    // --- what the test checks ---
    int retrieveCount() const { return retrieveCount_; }
    QStringList lastRetrievedUuids() const { return lastRetrievedUuids_; }
    QStringList connectRequests() const { return connectRequests_; }
    QStringList cancelledPeripherals() const { return cancelled_; }
    const std::vector<Write>& writes() const { return writes_; }
    bool isNotifying(const QString& peripheral, const QString& characteristicUuid) const;
    QStringList readRequests() const { return readRequests_; }
    bool hasDelegate() const { return delegate_ != nullptr; }

  private:
    void later(std::function<void()> work);
    const Peripheral* find(const QString& id) const;
    const BleCharacteristic* findCharacteristic(const QString& peripheral, const QString& uuid) const;

    Delegate* delegate_ = nullptr;
    BleCentralState state_ = BleCentralState::PoweredOn;
    QList<Peripheral> peripherals_;
    QHash<QString, QByteArray> readValues_;
    QString writeError_;
    int retrieveCount_ = 0;
    QStringList lastRetrievedUuids_;
    QStringList connectRequests_;
    QStringList cancelled_;
    QStringList readRequests_;
    QStringList connectedToProgram_;
    QHash<QString, bool> notifying_;
    std::vector<Write> writes_;
};

}  // namespace sorvel::test
