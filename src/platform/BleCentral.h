#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace sorvel {

// Power and permission state of the system's Bluetooth LE central.
enum class BleCentralState { Unknown, Resetting, Unsupported, Unauthorized, PoweredOff, PoweredOn };

// Characteristic property bits, numbered as the Bluetooth core specification numbers them.
namespace BleProperty {
inline constexpr quint32 Broadcast = 0x01;
inline constexpr quint32 Read = 0x02;
inline constexpr quint32 WriteWithoutResponse = 0x04;
inline constexpr quint32 Write = 0x08;
inline constexpr quint32 Notify = 0x10;
inline constexpr quint32 Indicate = 0x20;
inline constexpr quint32 AuthenticatedSignedWrites = 0x40;
inline constexpr quint32 ExtendedProperties = 0x80;
}  // namespace BleProperty

// A peripheral that the system is connected to. `id` names it for every later call.
struct BlePeripheral {
    QString id;
    QString name;
    QStringList serviceUuids;  // in the form of BleUuid::text()
};

struct BleService {
    QString id;
    QString uuid;
};

struct BleCharacteristic {
    QString id;
    QString uuid;
    quint32 properties = 0;
};

// The program's Bluetooth LE central: it never scans, it only uses peripherals that the desktop has already
// connected. Every call returns at once; results come back through the delegate on the main thread. An
// `error` text is empty on success. UUID texts are in the form of BleUuid::text().
class BleCentral {
  public:
    class Delegate {
      public:
        virtual ~Delegate() = default;
        virtual void centralStateChanged(BleCentralState state) = 0;
        virtual void peripheralConnected(const QString& peripheral) = 0;
        virtual void peripheralDisconnected(const QString& peripheral, const QString& error) = 0;
        virtual void servicesDiscovered(const QString& peripheral, const QList<BleService>& services,
                                        const QString& error) = 0;
        virtual void characteristicsDiscovered(const QString& peripheral, const BleService& service,
                                               const QList<BleCharacteristic>& characteristics,
                                               const QString& error) = 0;
        virtual void notificationStateChanged(const QString& peripheral,
                                              const BleCharacteristic& characteristic, bool enabled,
                                              const QString& error) = 0;
        // A notification, or the answer to readValue().
        virtual void valueUpdated(const QString& peripheral, const BleCharacteristic& characteristic,
                                  const QByteArray& value, const QString& error) = 0;
        virtual void valueWritten(const QString& peripheral, const BleCharacteristic& characteristic,
                                  const QString& error) = 0;
    };

    virtual ~BleCentral() = default;

    // Starts watching the adapter; the first state arrives through the delegate soon after.
    virtual void start(Delegate* delegate) = 0;
    virtual BleCentralState state() const = 0;

    // The peripherals connected to the system that offer at least one of the services (compared
    // case-insensitively in the form of BleUuid::text()). `done` may run before this returns.
    virtual void retrieveConnectedPeripherals(const QStringList& serviceUuids,
                                              std::function<void(const QList<BlePeripheral>&)> done) = 0;

    virtual void connectPeripheral(const QString& peripheral) = 0;
    // Stops this program's use of the peripheral; the system's own connection (the mouse as a pointer) stays.
    virtual void cancelPeripheralConnection(const QString& peripheral) = 0;
    virtual void discoverServices(const QString& peripheral) = 0;
    virtual void discoverCharacteristics(const QString& peripheral, const BleService& service) = 0;
    virtual void setNotifyValue(const QString& peripheral, const BleCharacteristic& characteristic,
                                bool enabled) = 0;
    virtual void readValue(const QString& peripheral, const BleCharacteristic& characteristic) = 0;
    virtual void writeValue(const QString& peripheral, const BleCharacteristic& characteristic,
                            const QByteArray& value, bool withResponse) = 0;
};

}  // namespace sorvel
