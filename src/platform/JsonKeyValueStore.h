#pragma once

#include "platform/KeyValueStore.h"

#include <QVariantMap>

namespace sorvel {

// User defaults kept in one JSON file. Every value is stored with its type tag, so types survive a restart,
// and the whole file is replaced atomically on every change (a crash never leaves half a file). The folder
// and the file are private to the user. When the folder cannot be made, or a file that cannot be read
// cannot be moved aside either, the settings of this run are kept in memory only and nothing is written.
// A stored value that does not match its type tag is left out (logged), so its reader's default applies.
class JsonKeyValueStore : public KeyValueStore {
  public:
    explicit JsonKeyValueStore(QString filePath);

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    bool synchronize() override;

    QString filePath() const { return filePath_; }
    // False when this run's settings cannot be written to the file.
    bool isKeptOnDisk() const { return keptOnDisk_; }

    // Type-tagged JSON form of one value, and back; exposed for tests of the encoding.
    static QJsonValue encode(const QVariant& value);
    // An invalid QVariant for an unknown tag or a value that does not match its tag.
    static QVariant decode(const QJsonValue& tagged);

  private:
    void load();
    bool write();
    // Moves an unusable settings file aside under a name that is free; false when it could not be moved.
    bool keepAside(const QString& why);
    void keepInMemory(const QString& why);

    QString filePath_;
    QVariantMap values_;
    bool lastWriteOk_ = true;
    bool keptOnDisk_ = true;
};

}  // namespace sorvel
