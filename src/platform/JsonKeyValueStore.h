#pragma once

#include "platform/KeyValueStore.h"

#include <QVariantMap>

namespace sorvel {

// User defaults kept in one JSON file. Every value is stored with its type tag, so types survive a restart,
// and the whole file is replaced atomically on every change (a crash never leaves half a file).
class JsonKeyValueStore : public KeyValueStore {
  public:
    explicit JsonKeyValueStore(QString filePath);

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    bool synchronize() override;

    QString filePath() const { return filePath_; }

    // Type-tagged JSON form of one value, and back; exposed for tests of the encoding.
    static QJsonValue encode(const QVariant& value);
    static QVariant decode(const QJsonValue& tagged);

  private:
    void load();
    bool write();

    QString filePath_;
    QVariantMap values_;
    bool lastWriteOk_ = true;
};

}  // namespace sorvel
