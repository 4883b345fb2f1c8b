#pragma once

#include <QString>
#include <QVariant>

namespace sorvel {

// Kinds of stored values, for a typed read of the user defaults.
enum class DefaultsValueKind { Number, Text, Data, List, Map };

// The stored value, or an invalid QVariant.
QVariant mm_read(const QString& key);
// The stored value when it is of the given kind; otherwise the default, which is first written under the key
// (an invalid default removes the key).
QVariant mm_read(const QString& key, const QVariant& defaultValue, DefaultsValueKind kind);
// The stored value when it is of the given kind; otherwise the default, and the stored value stays as it is.
QVariant mm_readOr(const QString& key, const QVariant& defaultValue, DefaultsValueKind kind);
// Both typed reads log a stored value of the wrong kind, once per key and run, naming the key only.

// Stores the value and synchronises; an invalid value removes the key.
void mm_write(const QVariant& value, const QString& key);

}  // namespace sorvel
