/*
 * Gives the mouse record's persisted fields their home in the user defaults through mm_read and
 * mm_write. vid, pid, led and power hold no copy in memory and read the store on every call. type,
 * devieType and dpi keep a copy in memory and fall back to the stored value while that copy is 0
 * or below. Each setter here goes through store, which skips the write when the stored value
 * already equals the new one.
 */
#include "foundation/KXMouseInfoItem.h"

#include "foundation/UserDefaultsHelpers.h"

namespace sorvel {
namespace {
QVariant stored(const char* key) {
    return mm_read(QString::fromLatin1(key));
}

// Writes only a value that differs from the stored one: the links report the same values again and again.
void store(const char* key, const QVariant& value) {
    const QVariant current = stored(key);
    // An invalid current value, meaning nothing is stored yet, always leads to a write.
    if (current.isValid() && current == value) {
        return;
    }
    mm_write(value, QString::fromLatin1(key));
}

// The value in memory when the mouse has reported one, otherwise the last one stored.
qint64 memoryOrStored(qint64 memory, const char* key, qint64 fallback) {
    // 0 and negative values mean nothing is held in memory. For example, dpi_ 0 with 1600 stored
    // returns 1600, while dpi_ 800 returns 800 without reading the store.
    if (memory > 0) {
        return memory;
    }
    return mm_readOr(QString::fromLatin1(key), fallback, DefaultsValueKind::Number).toLongLong();
}
}  // namespace

quint16 KXMouseInfoItem::vid() const {
    // A missing or non-numeric entry converts to 0, and values above 65535 are truncated by the
    // cast.
    return static_cast<quint16>(stored(kVidKey).toUInt());
}
void KXMouseInfoItem::setVid(quint16 value) {
    store(kVidKey, QVariant::fromValue<quint16>(value));
}

quint16 KXMouseInfoItem::pid() const {
    return static_cast<quint16>(stored(kPidKey).toUInt());
}
void KXMouseInfoItem::setPid(quint16 value) {
    store(kPidKey, QVariant::fromValue<quint16>(value));
}

qint64 KXMouseInfoItem::led() const {
    return stored(kLedKey).toLongLong();
}
void KXMouseInfoItem::setLed(qint64 value) {
    store(kLedKey, QVariant::fromValue<qint64>(value));
}

double KXMouseInfoItem::power() const {
    return stored(kPowerKey).toDouble();
}
void KXMouseInfoItem::setPower(double value) {
    store(kPowerKey, value);
}

qint64 KXMouseInfoItem::type() const {
    return memoryOrStored(type_, kTypeKey, 2);
}
void KXMouseInfoItem::setType(qint64 value) {
    // This compares with the copy in memory only, so at a fresh start setType(0) writes nothing
    // even when another type is stored.
    if (value == type_) {
        return;
    }
    type_ = value;
    store(kTypeKey, QVariant::fromValue<qint64>(value));
}

qint64 KXMouseInfoItem::devieType() const {
    return memoryOrStored(devieType_, kDevieTypeKey, 0);
}
void KXMouseInfoItem::setDevieType(qint64 value) {
    // Unlike setType, this updates the memory copy on every call; store still skips an unchanged
    // stored value.
    devieType_ = value;
    store(kDevieTypeKey, QVariant::fromValue<qint64>(value));
}

qint64 KXMouseInfoItem::dpi() const {
    return memoryOrStored(dpi_, kDpiKey, 0);
}
void KXMouseInfoItem::setDpi(qint64 value) {
    dpi_ = value;
    store(kDpiKey, QVariant::fromValue<qint64>(value));
}

}  // namespace sorvel
