#pragma once

#include <QString>
#include <QVariant>

namespace sorvel {

// The program's user defaults: a typed key-value store. A value read back has the type it was written with
// (an unsigned 5 stays an unsigned number, a boolean stays a boolean), also after a restart.
class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;

    // An invalid QVariant when the key is absent.
    virtual QVariant value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    // Whether what was set reaches the disk: false when it could not be written. The store may write the
    // changes of one go together a moment later; it writes them before the program ends.
    virtual bool synchronize() = 0;

    bool contains(const QString& key) const { return value(key).isValid(); }
};

}  // namespace sorvel
