#include "platform/JsonKeyValueStore.h"

#include "platform/Log.h"

#include <QDateTime>
#include <QDir>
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
    if (type == "bool")
        return v.toBool();
    if (type == "int")
        return v.toString().toLongLong();
    if (type == "uint")
        return v.toString().toULongLong();
    if (type == "double")
        return v.toDouble();
    if (type == "bytes")
        return QByteArray::fromBase64(v.toString().toLatin1());
    if (type == "string")
        return v.toString();
    if (type == "list") {
        QVariantList items;
        for (const QJsonValue& item : v.toArray()) {
            items.append(decode(item));
        }
        return items;
    }
    if (type == "map") {
        QVariantMap items;
        const QJsonObject map = v.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            items.insert(it.key(), decode(it.value()));
        }
        return items;
    }
    return {};
}

void JsonKeyValueStore::load() {
    QFile file(filePath_);
    if (!file.exists()) {
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        KXLog(QString("cannot read the settings file %1: %2").arg(filePath_, file.errorString()));
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    const QJsonObject root = document.object();
    if (error.error != QJsonParseError::NoError || !root.value("values").isObject()) {
        // Keep the damaged file for the user instead of overwriting it with the defaults.
        const QString kept =
            filePath_ + ".damaged-" + QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmss");
        QFile::rename(filePath_, kept);
        KXLog(QString("the settings file was damaged; it was kept as %1 and the defaults apply").arg(kept));
        return;
    }
    const QJsonObject stored = root.value("values").toObject();
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const QVariant decoded = decode(it.value());
        if (decoded.isValid()) {
            values_.insert(it.key(), decoded);
        }
    }
}

bool JsonKeyValueStore::write() {
    QJsonObject stored;
    for (auto it = values_.begin(); it != values_.end(); ++it) {
        stored.insert(it.key(), encode(it.value()));
    }
    const QJsonObject root{{"version", kFormatVersion}, {"values", stored}};

    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly)) {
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
