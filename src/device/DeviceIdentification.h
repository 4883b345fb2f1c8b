#pragma once

#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace sorvel {

// What the device configuration says about finding the mouse: the receivers' USB ids and the Bluetooth
// UUIDs, read from the identification lists of the configuration files.
namespace DeviceIdentification {

struct Receiver {
    quint16 vid = 0;
    quint16 pid = 0;
    qint64 model = 0;
    QString rawdata;
};

// The receivers of the identification list ("pid" and "vid" as hex texts, "0x" allowed, read up to the first
// character that is no hex digit; a missing "vid" reads as 0).
QList<Receiver> receivers();
// The UUID texts of the identification list: service UUIDs and the command characteristic's UUIDs.
QStringList uuids();

// One identification entry read as a receiver; nothing for an entry without "pid".
std::optional<Receiver> receiverOf(const QVariantMap& entry);

// Tests give their own lists; an empty optional goes back to the configuration files.
void setForTesting(std::optional<QList<QVariantMap>> entries);

}  // namespace DeviceIdentification

}  // namespace sorvel
