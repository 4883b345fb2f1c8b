/*
 * Typed access to the user defaults kept in the KeyValueStore that Seam supplies. Each typed read
 * fetches the raw value through mm_read(key) and checks it with isUsable. It then returns that
 * value or falls back to the caller's default. The read that takes a default also writes that
 * default back through mm_write, so a missing or wrongly typed entry is replaced in the store,
 * while mm_readOr leaves the store as it is.
 */
#include "foundation/UserDefaultsHelpers.h"

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Seam.h"

#include <QSet>

namespace sorvel {
namespace {
// Only these Qt type ids match a kind; any other type, such as a date, a hash or a char, is never
// usable. Example: a stored QString "5" read as Number fails here.
bool isOfKind(const QVariant& value, DefaultsValueKind kind) {
    switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
            return kind == DefaultsValueKind::Number;
        case QMetaType::QString:
            return kind == DefaultsValueKind::Text;
        case QMetaType::QByteArray:
            return kind == DefaultsValueKind::Data;
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            return kind == DefaultsValueKind::List;
        case QMetaType::QVariantMap:
            return kind == DefaultsValueKind::Map;
        default:
            return false;
    }
}
// Whether the stored value (if any) is of the kind; logs the first mismatch of each key.
bool isUsable(const QString& key, const QVariant& stored, DefaultsValueKind kind) {
    if (!stored.isValid()) {
        return false;
    }
    if (isOfKind(stored, kind)) {
        return true;
    }
    // One set serves every key for the whole run. A missing value returns above and is never
    // logged.
    static QSet<QString> reported;
    if (!reported.contains(key)) {
        reported.insert(key);
        KXLog("the setting \"%1\" holds a value of the wrong type (%2); its default applies", key,
              QString::fromLatin1(stored.typeName()));
    }
    return false;
}
}  // namespace

QVariant mm_read(const QString& key) {
    return Seam<KeyValueStore>::get().value(key);
}

QVariant mm_read(const QString& key, const QVariant& defaultValue, DefaultsValueKind kind) {
    const QVariant stored = mm_read(key);
    if (isUsable(key, stored, kind)) {
        return stored;
    }
    // This also runs when the key is simply absent, so the first read of a new key stores its
    // default.
    mm_write(defaultValue, key);
    return defaultValue;
}

QVariant mm_readOr(const QString& key, const QVariant& defaultValue, DefaultsValueKind kind) {
    const QVariant stored = mm_read(key);
    return isUsable(key, stored, kind) ? stored : defaultValue;
}

void mm_write(const QVariant& value, const QString& key) {
    KeyValueStore& store = Seam<KeyValueStore>::get();
    if (value.isValid()) {
        store.setValue(key, value);
    } else {
        store.remove(key);
    }
    store.synchronize();
}

}  // namespace sorvel
