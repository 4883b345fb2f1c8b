/*
 * Reads the per-model JSON configuration files and pictures from one folder and answers questions
 * about the connected mouse model, whose number comes from the mouse record. getAllConfigDatas
 * scans every JSON file once and keeps the identification entries that carry a pid, plus each
 * distinct uuid. The per-model getters read `<model>_device.json` again on every call through
 * currentConfig, so nothing of a model's configuration is cached. getUrl signs partner page links
 * with settings read from ServiceSettings.
 */
#include "device/DeviceConfigManger.h"

#include "foundation/ImageHelpers.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "foundation/StringCoding.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Scheduler.h"
#include "platform/Seam.h"
#include "platform/ServiceSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace sorvel {

namespace {

constexpr const char* kDalvoSaltKey = "partner/dalvo_salt";
constexpr const char* kZephrinKeyKey = "partner/zephrin_key";
constexpr const char* kZephrinTokenKey = "partner/zephrin_token";

// The colour the model configuration falls back to when it names none (the system's orange).
const QColor kSystemOrange(255, 149, 0);

// Read from the mouse record on every call, so each getter follows a model change without being
// told.
qint64 currentModel() {
    return KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->deviceNum();
}

// With device number 262, "%1_title" becomes "262_title".
QString modelName(const char* pattern) {
    return QString::fromLatin1(pattern).arg(currentModel());
}

// A file that is readable but holds no object gives nullopt, and value_or turns that into an empty
// object, so every member read then falls back to its default.
QJsonObject currentConfig() {
    return DeviceConfigManger::getDeviceConfigData().value_or(QJsonObject());
}

QString textMember(const QJsonObject& object, const QString& key) {
    return object.value(key).toString();
}

// Reads one JSON file: `whenUnreadable` when it cannot be read, nothing when it does not hold an object.
std::optional<QJsonObject> readJsonObject(const QString& path,
                                          std::optional<QJsonObject> whenUnreadable = std::nullopt) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return whenUnreadable;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // A parse error gives a null document, so malformed text ends here too, as does a top-level
    // array.
    if (!document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

QString secret(const char* key) {
    return ServiceSettings::shared().value(QString::fromLatin1(key));
}

QString base64Text(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

// The check value is kx_md5 over the data with the salt appended; the salt itself is never placed
// in the query.
QString signedQuery(const QString& data, const QString& salt) {
    return QStringLiteral("data=%1&cc=%2").arg(data, kx_md5(data + salt));
}

QString imageBase64OfModel(const char* pattern) {
    const QString text = DeviceConfigManger::getImageStr(modelName(pattern));
    // getImageStr can give a null string; callers get an empty, non-null one instead.
    return text.isNull() ? QString(QLatin1String("")) : text;
}

}  // namespace

DeviceConfigManger* DeviceConfigManger::sharedDeviceConfigManger() {
    return &SharedInstance<DeviceConfigManger>::get();
}

QString DeviceConfigManger::configFolder() const {
    // Unless a folder was set, the resources directory's "device" subfolder is used.
    return configFolder_.isEmpty() ? Resources::dir() + QStringLiteral("/device") : configFolder_;
}

void DeviceConfigManger::getAllConfigDatas() {
    const QDir folder(configFolder());
    // When the folder cannot be listed, the lists from an earlier scan stay as they were.
    if (!folder.exists() || !folder.isReadable()) {
        KXLog("Error retrieving file list: %1 cannot be listed", folder.path());
        return;
    }
    QList<QJsonObject> pids;
    QStringList uuids;
    // Only regular .json files are read, sorted by name, so the uuid order follows file-name order
    // and first appearance.
    const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        const std::optional<QJsonObject> file = readJsonObject(folder.filePath(name));
        // A file that cannot be read or holds no object is skipped without a log line.
        if (!file) {
            continue;
        }
        const QJsonArray entries = file->value(QStringLiteral("identification")).toArray();
        for (const QJsonValue& value : entries) {
            const QJsonObject entry = value.toObject();
            // An entry is kept whole when it has a pid; separately, its uuid is added once if it
            // is a string, with duplicates across files dropped.
            if (entry.contains(QStringLiteral("pid"))) {
                pids << entry;
            }
            const QJsonValue uuid = entry.value(QStringLiteral("uuid"));
            if (uuid.isString() && !uuids.contains(uuid.toString())) {
                uuids << uuid.toString();
            }
        }
    }
    KXLog("count:%1", uuids.join(QStringLiteral(", ")));
    // Both lists are replaced together, and only after the whole scan.
    pidList_ = pids;
    uuidList_ = uuids;
}

std::optional<QJsonObject> DeviceConfigManger::getDeviceConfigData() {
    return getDeviceConfigDataWith(QString::number(currentModel()));
}

// The name "262" reads "<folder>/262_device.json"; nullopt comes back only for a readable file
// that holds no object.
std::optional<QJsonObject> DeviceConfigManger::getDeviceConfigDataWith(const QString& name) {
    // A missing or unreadable configuration file reads as an empty configuration.
    return readJsonObject(
        sharedDeviceConfigManger()->configFolder() + QStringLiteral("/%1_device.json").arg(name),
        QJsonObject());
}

QJsonArray DeviceConfigManger::getDeviceTabs() {
    return currentConfig().value(QStringLiteral("devTab")).toArray();
}

QString DeviceConfigManger::getDisplayName() {
    const QJsonObject names = currentConfig().value(QStringLiteral("displayName")).toObject();
    // Only the exact code "zh-Hans" picks the "cn" name; every other language picks "en".
    const bool chinese =
        LanguageManger::sharedLanguageManger()->readUILanguageCode() == QLatin1String("zh-Hans");
    const QJsonValue name = names.value(chinese ? QStringLiteral("cn") : QStringLiteral("en"));
    return name.isString() ? name.toString() : QString();
}

QString DeviceConfigManger::getUserManualUrl() {
    // The manual link is always taken from the "cn" entry, whatever the interface language.
    return textMember(currentConfig().value(QStringLiteral("userManual")).toObject(), QStringLiteral("cn"));
}

QString DeviceConfigManger::getDeviceDesc() {
    return textMember(currentConfig(), QStringLiteral("productDesc1"));
}

QString DeviceConfigManger::getTitleImage() {
    // The titleImage text is only tested for emptiness; the returned name is built from the model
    // number.
    if (textMember(currentConfig(), QStringLiteral("titleImage")).isEmpty()) {
        return QLatin1String("");
    }
    return modelName("%1_title");
}

QString DeviceConfigManger::getDeviceBrandImageBase64Str() {
    return imageBase64OfModel("%1_brand.png");
}

QString DeviceConfigManger::getDeviceImageBase64Str() {
    return imageBase64OfModel("%1_device.png");
}

QString DeviceConfigManger::getServiceImageBase64Str() {
    return imageBase64OfModel("%1_service.png");
}

// Gives the picture's file name, unlike getServiceImageBase64Str, which encodes the picture.
QString DeviceConfigManger::getAboutImageStr() {
    return modelName("%1_service.png");
}

QString DeviceConfigManger::imagePath(const QString& name) {
    // A name with a slash or a leading dot is refused, so the lookup stays inside the
    // configuration folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'))) {
        return {};
    }
    const QString base = sharedDeviceConfigManger()->configFolder() + QLatin1Char('/') + name;
    // The exact name is tried first, then with ".png" appended: "icon_brumsy" finds
    // "icon_brumsy.png".
    for (const QString& candidate : {base, base + QStringLiteral(".png")}) {
        if (QFileInfo(candidate).isFile()) {
            return candidate;
        }
    }
    return {};
}

QString DeviceConfigManger::getImageStr(const QString& name) {
    // Empty when the picture is missing, cannot be read or cannot be encoded.
    return mm_PNGBase64Lines(QImage(imagePath(name)));
}

QString DeviceConfigManger::getThemeColorName() {
    // For the three models of isZephrin, the theme colour is fixed and the configuration is not
    // read.
    if (isZephrin()) {
        return QStringLiteral("0861D4");
    }
    const QString colour = textMember(currentConfig(), QStringLiteral("backgroundColor"));
    // This text fallback differs from the QColor fallback of getThemeColor, which is the system
    // orange.
    return colour.isEmpty() ? QStringLiteral("FF8D1A") : colour;
}

QColor DeviceConfigManger::getThemeColor() {
    if (isZephrin()) {
        return QColor(0x08, 0x61, 0xD4);
    }
    const QString colour = textMember(currentConfig(), QStringLiteral("backgroundColor"));
    if (colour.isEmpty()) {
        return kSystemOrange;
    }
    // The configuration stores the colour without "#": "0861D4" becomes "#0861D4"; text that
    // cannot be parsed falls back to the orange.
    const QColor parsed = QColor::fromString(QStringLiteral("#") + colour);
    return parsed.isValid() ? parsed : kSystemOrange;
}

QImage DeviceConfigManger::getLogoImage() {
    return QImage(imagePath(isZephrin() ? QStringLiteral("icon_zephrin") : QStringLiteral("icon_brumsy")));
}

bool DeviceConfigManger::isKeyShortClick() {
    // A number 1 or the text "1" counts as true; a missing member converts to 0 and gives false.
    return currentConfig().value(QStringLiteral("mKeyShortClick")).toVariant().toInt() == 1;
}

bool DeviceConfigManger::isZephrin() {
    const qint64 model = currentModel();
    return model == 30 || model == 78 || model == 262;
}

QString DeviceConfigManger::getTabName(const QString& name) {
    LanguageManger* languages = LanguageManger::sharedLanguageManger();
    const QVariantMap chinese = languages->chianLanguages();
    // Reverse lookup: the first key whose Chinese text equals the name, then that key's text in
    // the app language; with no match or an empty translation, the name comes back unchanged.
    for (auto it = chinese.cbegin(); it != chinese.cend(); ++it) {
        if (it.value().toString() == name) {
            const QString translated = languages->appLanguages().value(it.key()).toString();
            return translated.isEmpty() ? name : translated;
        }
    }
    return name;
}

QString DeviceConfigManger::getUrl(const QString& url, const QString& encryptParam) {
    const bool dalvo = encryptParam == QLatin1String("Dalvo");
    const bool zephrin = encryptParam == QLatin1String("Zephrin");
    if (!dalvo && !zephrin) {
        return url;
    }
    // One setting is needed for the first parameter value and two for the second; the first one
    // missing is logged and the link goes out unsigned.
    const QString missing = ServiceSettings::shared().firstMissing(
        dalvo ? QStringList{kDalvoSaltKey} : QStringList{kZephrinKeyKey, kZephrinTokenKey});
    if (!missing.isEmpty()) {
        KXLog("partner page of %1 is not signed: the setting %2 is missing in services.ini", encryptParam,
              missing);
        return url;
    }
    KXMouseInfoItem* mouse = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
    const QString sn = mouse->sn();
    const qint64 model = mouse->deviceNum();
    // First form: the plain query is base64-encoded and joined to the URL with "?".
    if (dalvo) {
        const QString query =
            QStringLiteral("channel_id=01&device_id=%1&model=%2&pcid=%3&timestramp=%4&action=%5")
                .arg(sn)
                .arg(model)
                .arg(kx_getMacAddress(), kx_getCurrentTimeStamp(), QStringLiteral("click"));
        const QString data = base64Text(query.toUtf8());
        return url + QLatin1Char('?') + signedQuery(data, secret(kDalvoSaltKey));
    }
    // Second form: the query carries the token, is passed through xor_encrypt before base64, and
    // is joined with "&".
    const QString query =
        QStringLiteral("channel_id=0l&device_id=%1&model=%2&pcid=%3&timestamp=%4&token=%5&action=%6")
            .arg(sn)
            .arg(model)
            .arg(kx_getMacAddress(), kx_getCurrentTimeStamp(), secret(kZephrinTokenKey),
                 QStringLiteral("click"));
    const QString data = base64Text(xor_encrypt(query.toUtf8()));
    return url + QLatin1Char('&') + signedQuery(data, secret(kZephrinKeyKey));
}

QByteArray DeviceConfigManger::xor_encrypt(const QByteArray& bytes) {
    const QByteArray key = secret(kZephrinKeyKey).toUtf8();
    if (key.isEmpty()) {
        return bytes;
    }
    // Each byte is XORed with the key byte at i modulo the key length: with a 3-byte key, byte 3
    // uses key byte 0. Running it twice with the same key gives back the input.
    QByteArray result(bytes.size(), '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        result[i] = static_cast<char>(bytes[i] ^ key[i % key.size()]);
    }
    return result;
}

QJsonObject DeviceConfigManger::getDeviceDescDatas() {
    // No fallback is passed here, so an unreadable file and a file without an object both end as
    // an empty object.
    return readJsonObject(sharedDeviceConfigManger()->configFolder() + QStringLiteral("/deviceDesc.json"))
        .value_or(QJsonObject());
}

}  // namespace sorvel
