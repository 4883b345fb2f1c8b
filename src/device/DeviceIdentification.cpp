/*
 * Turns the identification entries into USB receiver ids and Bluetooth UUID texts. It reads them
 * from DeviceConfigManger's start-up lists unless a test has installed its own through
 * setForTesting(). receivers() passes each entry through receiverOf() and keeps those that give a
 * receiver.
 */
#include "device/DeviceIdentification.h"

#include "device/DeviceConfigManger.h"
#include "foundation/HexDigits.h"
#include "platform/Seam.h"

#include <QJsonObject>

namespace sorvel::DeviceIdentification {
namespace {
// A function-local static, so the override exists from its first use; an empty optional means the
// configuration files are read.
std::optional<QList<QVariantMap>>& testEntries() {
    static std::optional<QList<QVariantMap>> entries;
    return entries;
}

quint16 hexPrefix(const QString& text) {
    QString digits = text.trimmed();
    // Drops a leading "0x" or "0X", so "0x1ea7" passes only "1ea7" on.
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits = digits.mid(2);
    }
    // Only the low 16 bits of an over-long number are kept.
    return static_cast<quint16>(leadingHexValue(digits));
}

QString textOf(const QVariant& value) {
    // JSON numbers arrive as doubles from toVariantMap; going through toLongLong gives plain
    // integer digits, e.g. 265.0 gives "265".
    if (value.typeId() == QMetaType::Double) {
        return QString::number(value.toLongLong());
    }
    return value.toString();
}
}  // namespace

std::optional<Receiver> receiverOf(const QVariantMap& entry) {
    if (!entry.contains(QStringLiteral("pid"))) {
        return std::nullopt;
    }
    Receiver receiver;
    receiver.pid = hexPrefix(entry.value(QStringLiteral("pid")).toString());
    receiver.vid = hexPrefix(entry.value(QStringLiteral("vid")).toString());
    // A model that is neither a number nor numeric text reads as 0.
    receiver.model = textOf(entry.value(QStringLiteral("model"))).toLongLong();
    receiver.rawdata = textOf(entry.value(QStringLiteral("rawdata")));
    return receiver;
}

QList<Receiver> receivers() {
    QList<Receiver> list;
    QList<QVariantMap> entries;
    if (testEntries()) {
        entries = *testEntries();
    } else {
        for (const QJsonObject& entry : DeviceConfigManger::sharedDeviceConfigManger()->pidList()) {
            entries << entry.toVariantMap();
        }
    }
    for (const QVariantMap& entry : entries) {
        if (const std::optional<Receiver> receiver = receiverOf(entry)) {
            list.append(*receiver);
        }
    }
    return list;
}

QStringList uuids() {
    if (!testEntries()) {
        return DeviceConfigManger::sharedDeviceConfigManger()->uuidList();
    }
    QStringList list;
    for (const QVariantMap& entry : *testEntries()) {
        const QString uuid = entry.value(QStringLiteral("uuid")).toString();
        // Empty texts are skipped, and a repeated UUID keeps the place of its first occurrence.
        if (!uuid.isEmpty() && !list.contains(uuid)) {
            list << uuid;
        }
    }
    return list;
}

void setForTesting(std::optional<QList<QVariantMap>> entries) {
    static bool registered = false;
    // The clearing callback is added to ResetRegistry only on the first call, so repeated calls do
    // not stack callbacks.
    if (!registered) {
        registered = true;
        ResetRegistry::add([] { testEntries().reset(); });
    }
    testEntries() = std::move(entries);
}

}  // namespace sorvel::DeviceIdentification
