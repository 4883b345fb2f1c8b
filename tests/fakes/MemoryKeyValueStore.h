/*
 * Keeps values in a QVariantMap alongside a per-key count of writes; writes(key) returns zero for
 * a key never written.
 */
#pragma once

#include "platform/KeyValueStore.h"

#include <QHash>
#include <QVariantMap>

namespace sorvel::test {

// User defaults in memory that count the writes of each key and the synchronisations.
class MemoryKeyValueStore : public KeyValueStore {
  public:
    QVariant value(const QString& key) const override { return values_.value(key); }
    void setValue(const QString& key, const QVariant& value) override {
        values_.insert(key, value);
        ++writes_[key];
    }
    // Removing counts as a write, even for a key that held nothing.
    void remove(const QString& key) override {
        values_.remove(key);
        ++writes_[key];
    }
    // This store always reports success, so callers never see a failed synchronisation.
    bool synchronize() override {
        ++synchronizations_;
        return true;
    }

    int writes(const QString& key) const { return writes_.value(key); }
    int synchronizations() const { return synchronizations_; }
    const QVariantMap& values() const { return values_; }

  private:
    QVariantMap values_;
    QHash<QString, int> writes_;
    int synchronizations_ = 0;
};

}  // namespace sorvel::test
