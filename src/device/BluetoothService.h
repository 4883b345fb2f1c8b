#pragma once

#include "platform/BleCentral.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/SharedInstance.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace sorvel {

// The program's Bluetooth LE central. It never scans: once a second it asks the system for the connected
// peripherals that offer a service of the device configuration and connects to them, finds the command
// characteristic and the two firmware-update characteristics, turns on notifications and asks the mouse for
// its device information 0.5 s later. Notifications go to the report parser (BluetoothManager), commands go
// out through sendData(). After a disconnection it waits for the mouse again.
class BluetoothService : public BleCentral::Delegate {
  public:
    static constexpr const char* OtaWriteUuid = "02F00000-0000-0000-0000-00000000FF01";
    static constexpr const char* OtaReadUuid = "02F00000-0000-0000-0000-00000000FF02";
    static constexpr const char* NewAgreementUuid = "0783B03E-8535-B5A0-7140-A304D2495CB9";
    static constexpr const char* TwoByteModelServiceUuid = "0783FFF1-8535-B5A0-7140-A304D2495CB8";
    static constexpr qint64 WaitIntervalMs = 1000;
    static constexpr qint64 PowerOnPauseMs = 1000;
    static constexpr qint64 InfoRequestDelayMs = 500;

    // Created on first use; creating it starts the central.
    static BluetoothService* sharedManager();
    ~BluetoothService() override;

    // Writes a command to the command characteristic: with response when it allows that, else without
    // response when it allows that, else not at all. Nothing while no peripheral is held.
    void sendData(const QByteArray& data);
    // The firmware update runs (true) or ended: notifications of its answer characteristic go on or off.
    void TestMethodWithState(bool state);
    // Where the firmware updater takes the answers of the firmware-update characteristic (FF02). They go
    // nowhere else; while no updater listens they are dropped.
    void setOtaResponseHandler(std::function<void(const QByteArray&)> handler) {
        otaResponseHandler_ = std::move(handler);
    }

    bool connected() const { return connected_; }
    bool isNewAgreement() const { return isNewAgreement_; }
    bool isOTAWorking() const { return isOTAWorking_; }
    QString BLEName() const { return BLEName_; }
    QString bleWorkState() const { return bleWorkState_; }
    std::optional<QString> discoveredPeripheral() const { return discoveredPeripheral_; }
    std::optional<BleCharacteristic> writeCharacteristic() const { return writeCharacteristic_; }
    std::optional<BleCharacteristic> readCharacteristic() const { return readCharacteristic_; }
    std::optional<BleCharacteristic> OTAWriteCharacteristic() const { return otaWriteCharacteristic_; }
    std::optional<BleCharacteristic> OTAReadCharacteristic() const { return otaReadCharacteristic_; }
    bool isWaiting() const { return waitForConnectTimer_.isActive(); }
    // Whether the held peripheral's replies carry the two-byte model number.
    bool usesTwoByteModel() const;

    // BleCentral::Delegate
    void centralStateChanged(BleCentralState state) override;
    void peripheralConnected(const QString& peripheral) override;
    void peripheralDisconnected(const QString& peripheral, const QString& error) override;
    void servicesDiscovered(const QString& peripheral, const QList<BleService>& services,
                            const QString& error) override;
    void characteristicsDiscovered(const QString& peripheral, const BleService& service,
                                   const QList<BleCharacteristic>& characteristics,
                                   const QString& error) override;
    void notificationStateChanged(const QString& peripheral, const BleCharacteristic& characteristic,
                                  bool enabled, const QString& error) override;
    void valueUpdated(const QString& peripheral, const BleCharacteristic& characteristic,
                      const QByteArray& value, const QString& error) override;
    void valueWritten(const QString& peripheral, const BleCharacteristic& characteristic,
                      const QString& error) override;

  private:
    friend class SharedInstance<BluetoothService>;
    BluetoothService();

    void waitingForConnectMouse();
    void retrievePeripheralWithUUIDString();
    void peripheralHasbeenConnected();
    void peripheralHasbeenDisconnected();
    void showPermissionAlert();

    BleCentral& central_;
    std::optional<QString> discoveredPeripheral_;
    QStringList peripheralServiceUuids_;
    QHash<QString, QString> peripheralNames_;
    std::optional<BleCharacteristic> writeCharacteristic_;
    std::optional<BleCharacteristic> readCharacteristic_;
    std::optional<BleCharacteristic> otaWriteCharacteristic_;
    std::optional<BleCharacteristic> otaReadCharacteristic_;
    bool connected_ = false;
    bool isNewAgreement_ = false;
    bool isOTAWorking_ = false;
    QString BLEName_;
    QString bleWorkState_;
    log::ChangedLine pollLine_;
    std::function<void(const QByteArray&)> otaResponseHandler_;
    Timer powerOnPause_;
    Timer waitForConnectTimer_;
    Timer infoRequest_;
};

}  // namespace sorvel
