#pragma once

#include "platform/KeyValueStore.h"

#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace sorvel {

// User defaults kept in one JSON file. Every value is stored with its type tag, so types survive a restart.
// Changes made in one go are written together once control is back in the event loop (and at the latest
// when the application is about to quit or the store goes), each time by replacing the whole file
// atomically, so a crash or a kill never leaves half a file; setting a value that is already stored writes
// nothing. The folder and the file are private to the user.
//
// Only a regular file of at most 16 MiB is read. A bigger one, or one that cannot be read or decoded, is
// moved aside and the defaults apply; anything else in its place (a named pipe, a device, a link to one) is
// left alone and, like a folder that cannot be made or a file that cannot be moved aside, has this run keep
// its settings in memory only. A stored value that does not match its type tag is left out (logged), so its
// reader's default applies. Temporary files that an interrupted write left beside the file are removed.
class JsonKeyValueStore : public KeyValueStore {
  public:
    // An empty `filePath` keeps the settings in memory only.
    explicit JsonKeyValueStore(QString filePath);
    ~JsonKeyValueStore() override;

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    // False when this run's settings cannot be written, or the last write failed; does not write itself.
    bool synchronize() override;
    // Writes what changed since the last write now; false when it could not be written.
    bool flush();

    QString filePath() const { return filePath_; }
    // False when this run's settings cannot be written to the file.
    bool isKeptOnDisk() const { return keptOnDisk_; }

    // Type-tagged JSON form of one value, and back; exposed for tests of the encoding.
    static QJsonValue encode(const QVariant& value);
    // An invalid QVariant for an unknown tag or a value that does not match its tag.
    static QVariant decode(const QJsonValue& tagged);
    // The values of a whole settings file; nothing when it is not one. `onBadValue` is told the key of each
    // value that is left out because it does not match its tag.
    static std::optional<QVariantMap> decodeFile(
        const QByteArray& content, const std::function<void(const QString& key)>& onBadValue = {});

  private:
    void load();
    void removeStaleTemporaryFiles();
    void changed();
    bool write();
    // Moves an unusable settings file aside under a name that is free; false when it could not be moved.
    bool keepAside(const QString& why);
    void keepAsideOrInMemory(const QString& why);
    void keepInMemory(const QString& why);

    QString filePath_;
    QVariantMap values_;
    QTimer writeTimer_;
    bool pending_ = false;
    bool lastWriteOk_ = true;
    bool keptOnDisk_ = true;
};

}  // namespace sorvel
