/*
 * Keeps a typed settings map in memory and mirrors it to one JSON file. The constructor loads the
 * file once. setValue and remove go through changed, which arms a zero-interval single-shot timer,
 * so all changes of one event-loop turn reach a single flush. flush calls write, which tags every
 * value with its type and replaces the whole file through QSaveFile. When loading finds the file
 * unusable, keepInMemory clears keptOnDisk_, and every later write is skipped for the rest of the
 * run.
 */
#include "platform/JsonKeyValueStore.h"

#include "platform/AppPaths.h"
#include "platform/Log.h"
#include "platform/StartupFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>

namespace sorvel {
namespace {
// Written into each file as "version"; decodeFile reads only "values" and does not check it.
constexpr int kFormatVersion = 1;
// Far beyond any real settings; a bigger file is treated as damaged instead of filling the memory.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// Wraps a value as {"t": type, "v": value}; decode reads the same two keys back.
QJsonObject tagged(const char* type, const QJsonValue& value) {
    return QJsonObject{{"t", QString::fromLatin1(type)}, {"v", value}};
}
}  // namespace

JsonKeyValueStore::JsonKeyValueStore(QString filePath) : filePath_(std::move(filePath)) {
    writeTimer_.setSingleShot(true);
    writeTimer_.setInterval(0);
    QObject::connect(&writeTimer_, &QTimer::timeout, [this] { flush(); });
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // Flushes before the event loop ends; with writeTimer_ as the context, the connection goes
        // away with the store.
        QObject::connect(app, &QCoreApplication::aboutToQuit, &writeTimer_, [this] { flush(); });
    }
    // load fills values_ directly and never marks it pending, so opening the store does not
    // rewrite the file.
    load();
}

JsonKeyValueStore::~JsonKeyValueStore() {
    // A change still waiting on the timer would be lost with the timer, so it is written here.
    flush();
}

QVariant JsonKeyValueStore::value(const QString& key) const {
    return values_.value(key);
}

void JsonKeyValueStore::setValue(const QString& key, const QVariant& value) {
    // An invalid QVariant means absent, so setting one acts as remove.
    if (!value.isValid()) {
        remove(key);
        return;
    }
    const auto stored = values_.constFind(key);
    // The type is compared as well, so a change that only alters the stored type, such as int 5 to
    // unsigned 5, is still written.
    if (stored != values_.constEnd() && stored->metaType() == value.metaType() && *stored == value) {
        return;  // nothing to write
    }
    values_.insert(key, value);
    changed();
}

void JsonKeyValueStore::remove(const QString& key) {
    // Removing an absent key marks nothing and writes nothing.
    if (values_.remove(key) > 0) {
        changed();
    }
}

bool JsonKeyValueStore::synchronize() {
    // Callers ask after every change; the write itself waits until the changes of this turn are complete.
    return keptOnDisk_ && lastWriteOk_;
}

bool JsonKeyValueStore::flush() {
    // The stop keeps the timer from firing a second, empty flush after a direct call.
    writeTimer_.stop();
    if (pending_ && keptOnDisk_) {
        lastWriteOk_ = write();
        // A failed write leaves pending_ set, so the next change or flush retries with the whole
        // map.
        pending_ = !lastWriteOk_;
    }
    // A memory-only store reports false here even when nothing is pending.
    return keptOnDisk_ && !pending_;
}

void JsonKeyValueStore::changed() {
    pending_ = true;
    // Changes made in one go (a start sets many values) are written once, when control is back in the
    // event loop; without a loop to come back to, at once.
    if (QCoreApplication::instance() && writeTimer_.thread() == QThread::currentThread()) {
        writeTimer_.start();
    } else {
        // With no application, or from a thread other than the timer's, the timer cannot be used,
        // so the write happens at once in the calling thread.
        flush();
    }
}

QJsonValue JsonKeyValueStore::encode(const QVariant& value) {
    // The decoded forms are qlonglong, qulonglong and double, so a stored short comes back as a
    // 64-bit integer and a float as a double, with the sign kind kept.
    switch (value.typeId()) {
        case QMetaType::Bool:
            return tagged("bool", value.toBool());
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::SChar:
            // Integers go as text so that 64-bit values keep every digit (JSON numbers are doubles).
            return tagged("int", QString::number(value.toLongLong()));
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::UChar:
            return tagged("uint", QString::number(value.toULongLong()));
        case QMetaType::Double:
        case QMetaType::Float:
            return tagged("double", value.toDouble());
        case QMetaType::QByteArray:
            // Base64 carries arbitrary bytes as JSON text.
            return tagged("bytes", QString::fromLatin1(value.toByteArray().toBase64()));
        case QMetaType::QStringList:
        // A string list is stored as a list of tagged strings and so reads back as a QVariantList.
        case QMetaType::QVariantList: {
            QJsonArray items;
            for (const QVariant& item : value.toList()) {
                items.append(encode(item));
            }
            return tagged("list", items);
        }
        case QMetaType::QVariantMap: {
            QJsonObject items;
            const QVariantMap map = value.toMap();
            for (auto it = map.begin(); it != map.end(); ++it) {
                items.insert(it.key(), encode(it.value()));
            }
            return tagged("map", items);
        }
        default:
            // Every other type, QString included, goes as its toString text and reads back as a
            // string; a type with no text form stores an empty string.
            return tagged("string", value.toString());
    }
}

QVariant JsonKeyValueStore::decode(const QJsonValue& taggedValue) {
    // A value that is not an object gives an empty object, hence an empty tag and an invalid
    // result.
    const QJsonObject object = taggedValue.toObject();
    const QString type = object.value("t").toString();
    const QJsonValue v = object.value("v");
    bool ok = false;
    if (type == "bool")
        return v.isBool() ? QVariant(v.toBool()) : QVariant();
    if (type == "int") {
        // Text that is no integer, or does not fit in 64 bits, clears ok and yields an invalid
        // QVariant.
        const qlonglong number = v.toString().toLongLong(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    if (type == "uint") {
        const qulonglong number = v.toString().toULongLong(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    if (type == "double")
        return v.isDouble() ? QVariant(v.toDouble()) : QVariant();
    if (type == "bytes")
        return v.isString() ? QVariant(QByteArray::fromBase64(v.toString().toLatin1())) : QVariant();
    if (type == "string")
        return v.isString() ? QVariant(v.toString()) : QVariant();
    if (type == "list" && v.isArray()) {
        QVariantList items;
        for (const QJsonValue& item : v.toArray()) {
            const QVariant decoded = decode(item);
            // One bad item invalidates the whole list, so decodeFile drops the setting instead of
            // keeping a shortened list.
            if (!decoded.isValid()) {
                return {};
            }
            items.append(decoded);
        }
        return items;
    }
    if (type == "map" && v.isObject()) {
        QVariantMap items;
        const QJsonObject map = v.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            const QVariant decoded = decode(it.value());
            if (!decoded.isValid()) {
                return {};
            }
            items.insert(it.key(), decoded);
        }
        return items;
    }
    // Unknown tags, and list or map tags whose value has the wrong JSON type, end here.
    return {};
}

void JsonKeyValueStore::load() {
    if (filePath_.isEmpty()) {
        keepInMemory("there is no folder for them");
        return;
    }
    const QString folder = QFileInfo(filePath_).absolutePath();
    // An empty result from ensureDir is taken as failure.
    if (AppPaths::ensureDir(folder).isEmpty()) {
        keepInMemory(QString("the folder %1 cannot be created").arg(folder));
        return;
    }
    // Cleared before reading, while no write of this run can be under way.
    removeStaleTemporaryFiles();
    const StartupFile file = StartupFile::read(filePath_, kMaxFileBytes, true);
    switch (file.outcome()) {
        case StartupFile::Outcome::Missing:
            // No file yet: start empty and stay on disk, so the first change creates it.
            return;
        case StartupFile::Outcome::NotRegular:
            // Left alone: it is not ours to move, and writing through it could reach a device.
            keepInMemory(QString("%1 is not a regular file; ignored").arg(filePath_));
            return;
        case StartupFile::Outcome::Unreadable:
            keepAsideOrInMemory(
                QString("the settings file %1 cannot be read (%2)").arg(filePath_, file.error()));
            return;
        case StartupFile::Outcome::TooLarge:
            keepAsideOrInMemory(QString("the settings file %1 is damaged (larger than %2 MiB)")
                                    .arg(filePath_)
                                    .arg(kMaxFileBytes >> 20));
            return;
        case StartupFile::Outcome::Read:
            break;
    }
    // Values that fail their tag are dropped and logged one by one; the rest of the file still
    // loads.
    const std::optional<QVariantMap> stored = decodeFile(file.content(), [this](const QString& key) {
        KXLog(QString("the setting \"%1\" in %2 is not a value of a known type; its default applies")
                  .arg(key, filePath_));
    });
    if (!stored) {
        // Keep the damaged file for the user instead of overwriting it with the defaults.
        keepAsideOrInMemory(QString("the settings file %1 is damaged").arg(filePath_));
        return;
    }
    values_ = *stored;
}

std::optional<QVariantMap> JsonKeyValueStore::decodeFile(
    const QByteArray& content, const std::function<void(const QString&)>& onBadValue) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    // object() is empty for invalid JSON or a top-level array, so a parse error and a missing
    // "values" object both reject the file.
    const QJsonObject root = document.object();
    if (error.error != QJsonParseError::NoError || !root.value("values").isObject()) {
        return std::nullopt;
    }
    QVariantMap values;
    const QJsonObject stored = root.value("values").toObject();
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const QVariant decoded = decode(it.value());
        if (decoded.isValid()) {
            values.insert(it.key(), decoded);
        } else if (onBadValue) {
            onBadValue(it.key());
        }
    }
    return values;
}

void JsonKeyValueStore::removeStaleTemporaryFiles() {
    // The atomic writer writes "<name>.XXXXXX" beside the file and renames it over the file; a run that was
    // killed in between leaves it behind. Only one instance of the program runs, so none is in use now.
    const QFileInfo target(filePath_);
    // For a file named settings.json this accepts settings.json.a1B2c3; the looser glob below also
    // lists names such as settings.json.a-b_cd, which this rejects.
    const QRegularExpression ours(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(target.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    const QDir folder = target.absoluteDir();
    for (const QString& name :
         folder.entryList({target.fileName() + ".??????"}, QDir::Files | QDir::Hidden)) {
        // Symbolic links are skipped, even when named like a temporary file.
        if (ours.match(name).hasMatch() && !QFileInfo(folder.filePath(name)).isSymLink()) {
            QFile::remove(folder.filePath(name));
        }
    }
}

bool JsonKeyValueStore::keepAside(const QString& why) {
    const QString base = filePath_ + ".damaged-" + QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmss");
    QString kept = base;
    // A second damaged file within the same second gets -2, then -3, appended to the stamped name.
    for (int counter = 2; QFileInfo::exists(kept); ++counter) {
        kept = QString("%1-%2").arg(base).arg(counter);
    }
    // On failure the file stays in place and nothing is logged here; the caller then falls back to
    // memory.
    if (!QFile::rename(filePath_, kept)) {
        return false;
    }
    KXLog(QString("%1; it was kept as %2 and the defaults apply").arg(why, kept));
    return true;
}

void JsonKeyValueStore::keepAsideOrInMemory(const QString& why) {
    if (!keepAside(why)) {
        // A file that can neither be read nor moved is never overwritten with the defaults.
        keepInMemory(why + " and cannot be moved aside");
    }
}

void JsonKeyValueStore::keepInMemory(const QString& why) {
    // Nothing sets this back, so flush and synchronize report false and no write happens for the
    // rest of the run.
    keptOnDisk_ = false;
    KXLog(QString("settings cannot be kept: %1; this run keeps them in memory only").arg(why));
}

bool JsonKeyValueStore::write() {
    if (!keptOnDisk_) {
        return false;
    }
    QJsonObject stored;
    // The whole map is written each time, not only the changed keys.
    for (auto it = values_.begin(); it != values_.end(); ++it) {
        stored.insert(it.key(), encode(it.value()));
    }
    const QJsonObject root{{"version", kFormatVersion}, {"values", stored}};

    QSaveFile file(filePath_);
    // Permissions are set before any content goes in, so the file renamed into place already has
    // them.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(AppPaths::kPrivateFile)) {
        KXLog(QString("cannot write the settings file %1: %2").arg(filePath_, file.errorString()));
        return false;
    }
    // A failed write is not checked here; commit then fails and is reported below.
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        KXLog(QString("cannot write the settings file %1: %2").arg(filePath_, file.errorString()));
        return false;
    }
    return true;
}

}  // namespace sorvel
