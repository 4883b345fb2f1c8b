#include "platform/JsonKeyValueStore.h"

#include "platform/AppPaths.h"
#include "platform/Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace sorvel {
namespace {
constexpr int kFormatVersion = 1;

QJsonObject tagged(const char* type, const QJsonValue& value) {
    return QJsonObject{{"t", QString::fromLatin1(type)}, {"v", value}};
}
}  // namespace

JsonKeyValueStore::JsonKeyValueStore(QString filePath) : filePath_(std::move(filePath)) {
    load();
}

QVariant JsonKeyValueStore::value(const QString& key) const {
    return values_.value(key);
}

void JsonKeyValueStore::setValue(const QString& key, const QVariant& value) {
    if (!value.isValid()) {
        remove(key);
        return;
    }
    values_.insert(key, value);
    lastWriteOk_ = write();
}

void JsonKeyValueStore::remove(const QString& key) {
    if (values_.remove(key) > 0) {
        lastWriteOk_ = write();
    }
}

bool JsonKeyValueStore::synchronize() {
    if (!lastWriteOk_) {
        lastWriteOk_ = write();
    }
    return lastWriteOk_;
}

QJsonValue JsonKeyValueStore::encode(const QVariant& value) {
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
            return tagged("bytes", QString::fromLatin1(value.toByteArray().toBase64()));
        case QMetaType::QStringList:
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
            return tagged("string", value.toString());
    }
}

QVariant JsonKeyValueStore::decode(const QJsonValue& taggedValue) {
    const QJsonObject object = taggedValue.toObject();
    const QString type = object.value("t").toString();
    const QJsonValue v = object.value("v");
    bool ok = false;
    if (type == "bool")
        return v.isBool() ? QVariant(v.toBool()) : QVariant();
    if (type == "int") {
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
    return {};
}

void JsonKeyValueStore::load() {
    const QString folder = QFileInfo(filePath_).absolutePath();
    if (AppPaths::ensureDir(folder).isEmpty()) {
        keepInMemory(QString("the folder %1 cannot be created").arg(folder));
        return;
    }
    QFile file(filePath_);
    if (!file.exists()) {
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        const QString why =
            QString("the settings file %1 cannot be read (%2)").arg(filePath_, file.errorString());
        if (!keepAside(why)) {
            keepInMemory(why + " nor moved aside");
        }
        return;
    }
    file.setPermissions(AppPaths::kPrivateFile);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    const QJsonObject root = document.object();
    if (error.error != QJsonParseError::NoError || !root.value("values").isObject()) {
        // Keep the damaged file for the user instead of overwriting it with the defaults.
        const QString why = QString("the settings file %1 is damaged").arg(filePath_);
        if (!keepAside(why)) {
            keepInMemory(why + " and cannot be moved aside");
        }
        return;
    }
    const QJsonObject stored = root.value("values").toObject();
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const QVariant decoded = decode(it.value());
        if (decoded.isValid()) {
            values_.insert(it.key(), decoded);
        } else {
            KXLog(QString("the setting \"%1\" in %2 is not a value of a known type; its default applies")
                      .arg(it.key(), filePath_));
        }
    }
}

bool JsonKeyValueStore::keepAside(const QString& why) {
    const QString base = filePath_ + ".damaged-" + QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmss");
    QString kept = base;
    for (int counter = 2; QFileInfo::exists(kept); ++counter) {
        kept = QString("%1-%2").arg(base).arg(counter);
    }
    if (!QFile::rename(filePath_, kept)) {
        return false;
    }
    KXLog(QString("%1; it was kept as %2 and the defaults apply").arg(why, kept));
    return true;
}

void JsonKeyValueStore::keepInMemory(const QString& why) {
    keptOnDisk_ = false;
    lastWriteOk_ = false;
    KXLog(QString("settings cannot be kept: %1; this run keeps them in memory only").arg(why));
}

bool JsonKeyValueStore::write() {
    if (!keptOnDisk_) {
        return false;
    }
    QJsonObject stored;
    for (auto it = values_.begin(); it != values_.end(); ++it) {
        stored.insert(it.key(), encode(it.value()));
    }
    const QJsonObject root{{"version", kFormatVersion}, {"values", stored}};

    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(AppPaths::kPrivateFile)) {
        KXLog(QString("cannot write the settings file %1: %2").arg(filePath_, file.errorString()));
        return false;
    }
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        KXLog(QString("cannot write the settings file %1: %2").arg(filePath_, file.errorString()));
        return false;
    }
    return true;
}

}  // namespace sorvel
