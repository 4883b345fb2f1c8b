#include "foundation/UserDefaultsHelpers.h"

#include "platform/KeyValueStore.h"
#include "platform/Seam.h"

namespace sorvel {
namespace {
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
}  // namespace

QVariant mm_read(const QString& key) {
    return Seam<KeyValueStore>::get().value(key);
}

QVariant mm_read(const QString& key, const QVariant& defaultValue, DefaultsValueKind kind) {
    const QVariant stored = mm_read(key);
    if (stored.isValid() && isOfKind(stored, kind)) {
        return stored;
    }
    mm_write(defaultValue, key);
    return defaultValue;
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
