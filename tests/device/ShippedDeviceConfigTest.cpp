// Validates every device configuration file and picture that ships in resources/device, the way device tools
// check their data: a broken file would only show when a user's mouse of that model connects.
#include "device/DeviceConfigManger.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

using namespace sorvel;

namespace {

// SORVEL_RESOURCES_SOURCE_DIR sets the folder, and TheProgramFindsWhatShips compares this same
// folder with the manager's config folder.
QString shippedFolder() {
    return QStringLiteral(SORVEL_RESOURCES_SOURCE_DIR) + "/device";
}

// Failure is reported only through *problem, which must be non-null and start empty. On a parse
// error or a non-object document, document.object() returns an empty object, so callers can record
// the problem and still carry on.
QJsonObject readObject(const QString& path, QString* problem) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = "cannot be read";
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A parse error takes precedence, and only a document that parsed is checked for being an
    // object.
    if (error.error != QJsonParseError::NoError) {
        *problem = error.errorString();
    } else if (!document.isObject()) {
        *problem = "is not a JSON object";
    }
    return document.object();
}

// Accepts one to four hex digits with an optional 0x or 0X prefix, so "0x1ea8", "1EA7" and "66"
// all pass. A JSON number fails because isString is checked first.
bool isHexId(const QJsonValue& value) {
    static const QRegularExpression hex("^(0[xX])?[0-9A-Fa-f]{1,4}$");
    return value.isString() && hex.match(value.toString()).hasMatch();
}

// Assumes isHexId held, since the conversion's ok flag is ignored and a failed conversion gives 0.
// Example: "0x0102" becomes "0102", which gives 258.
quint16 hexId(const QJsonValue& value) {
    QString text = value.toString();
    if (text.startsWith("0x", Qt::CaseInsensitive)) {
        text = text.mid(2);
    }
    return static_cast<quint16>(text.toUInt(nullptr, 16));
}

// Either four hex digits or the full 8-4-4-4-12 form, lower-case only, so "FFF0" fails here.
bool isUuid(const QJsonValue& value) {
    static const QRegularExpression uuid(
        "^([0-9a-f]{4}|[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})$");
    return value.isString() && uuid.match(value.toString()).hasMatch();
}

// StrictMode rejects malformed addresses. The scheme must be http or https with a non-empty host,
// so a relative path or a missing value (an empty string) fails.
bool isWebAddress(const QJsonValue& value) {
    const QUrl url(value.toString(), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == "https" || url.scheme() == "http") && !url.host().isEmpty();
}

}  // namespace

TEST(ShippedDeviceConfig, IdentificationListsAreWellFormed) {
    const QDir folder(shippedFolder());
    QSet<QPair<quint16, quint16>> pairs;
    QSet<QString> models;
    int entries = 0;
    for (const QString& name : folder.entryList({"*.json"}, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        QString problem;
        const QJsonObject file = readObject(folder.filePath(name), &problem);
        // EXPECT rather than ASSERT lets the loop go on: a broken file is reported, and as an
        // empty object it has no identification to check.
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        if (!file.contains("identification")) {
            continue;
        }
        ASSERT_TRUE(file.value("identification").isArray());
        for (const QJsonValue& value : file.value("identification").toArray()) {
            ++entries;
            ASSERT_TRUE(value.isObject());
            const QJsonObject entry = value.toObject();
            const std::string text = QJsonDocument(entry).toJson(QJsonDocument::Compact).toStdString();
            EXPECT_TRUE(entry.contains("uuid")) << text;
            if (entry.contains("uuid")) {
                EXPECT_TRUE(isUuid(entry.value("uuid"))) << "UUIDs are lower-case texts: " << text;
            }
            // An entry without a pid is identified by its uuid alone and must not carry a lone
            // vid.
            if (!entry.contains("pid")) {
                EXPECT_FALSE(entry.contains("vid")) << text;
                continue;
            }
            EXPECT_TRUE(isHexId(entry.value("pid"))) << text;
            EXPECT_TRUE(isHexId(entry.value("vid"))) << text;
            // The ids are compared as numbers, so "0x0102" in one file and "102" in another count
            // as the same pair.
            const auto pair = qMakePair(hexId(entry.value("vid")), hexId(entry.value("pid")));
            EXPECT_FALSE(pairs.contains(pair)) << "vendor/product pair listed twice: " << text;
            pairs.insert(pair);
            bool isNumber = false;
            // A model stored as a JSON number gives an empty text here, so isNumber is false and
            // the check fails.
            const int model = entry.value("model").toString().toInt(&isNumber);
            EXPECT_TRUE(isNumber && model >= 0 && model <= 65535) << text;
            // QString::number normalises the text, so "0265" looks for 265_device.json. A model
            // that failed to parse adds "0".
            models.insert(QString::number(model));
            // Going through toVariant accepts both the JSON number 1 and the text "1".
            const QString rawdata = entry.value("rawdata").toVariant().toString();
            EXPECT_TRUE(rawdata == "0" || rawdata == "1") << text;
        }
    }
    // Guards against passing with nothing checked when no file has an identification list.
    EXPECT_GT(entries, 0);
    for (const QString& model : std::as_const(models)) {
        EXPECT_TRUE(QFile::exists(folder.filePath(model + "_device.json")))
            << "no file for model " << model.toStdString();
    }
}

TEST(ShippedDeviceConfig, ModelFilesAndPicturesAreComplete) {
    const QDir folder(shippedFolder());
    // The models that the program treats specially: no model read yet, the partner models, the models whose
    // keys are remapped, and the receiver module.
    for (const char* model : {"0", "30", "78", "205", "262", "265", "281", "295"}) {
        EXPECT_TRUE(QFile::exists(folder.filePath(QString(model) + "_device.json"))) << model;
    }
    for (const char* logo : {"icon_zephrin.png", "icon_brumsy.png"}) {
        EXPECT_FALSE(QImage(folder.filePath(logo)).isNull()) << logo;
    }
    const QStringList files = folder.entryList({"*_device.json"}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        // The text before the first underscore, e.g. "265_device.json" gives "265".
        const QString model = name.section('_', 0, 0);
        bool isNumber = false;
        model.toInt(&isNumber);
        EXPECT_TRUE(isNumber);
        QString problem;
        const QJsonObject config = readObject(folder.filePath(name), &problem);
        // An ASSERT ends the whole test, not just this file's pass, because every field check
        // below would fail on the empty object.
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();

        const QJsonObject names = config.value("displayName").toObject();
        EXPECT_FALSE(names.value("cn").toString().isEmpty());
        EXPECT_FALSE(names.value("en").toString().isEmpty());
        // Only the "cn" manual address is required to be a web address.
        EXPECT_TRUE(isWebAddress(config.value("userManual").toObject().value("cn")));
        EXPECT_TRUE(config.value("productDesc1").isString());
        EXPECT_TRUE(config.value("mKeyShortClick").isDouble());
        if (config.contains("backgroundColor")) {
            // Six hex digits, with no '#' prefix allowed.
            static const QRegularExpression colour("^[0-9A-Fa-f]{6}$");
            EXPECT_TRUE(colour.match(config.value("backgroundColor").toString()).hasMatch());
        }
        ASSERT_TRUE(config.value("devTab").isArray());
        for (const QJsonValue& tab : config.value("devTab").toArray()) {
            const QJsonObject object = tab.toObject();
            EXPECT_FALSE(object.value("tabName").toString().isEmpty());
            EXPECT_TRUE(isWebAddress(object.value("url")));
            const QString partner = object.value("encryptParam").toString();
            // encryptParam must be empty or one of the two accepted partner values.
            EXPECT_TRUE(partner.isEmpty() || partner == "Dalvo" || partner == "Zephrin");
            if (partner == "Zephrin") {
                // Its signed parameters are appended with "&".
                EXPECT_TRUE(object.value("url").toString().contains('?'));
            }
        }

        // Three pictures are required per model, and a title picture only when titleImage is
        // non-empty. A QImage is null both when the file is missing and when it cannot be decoded.
        QStringList pictures{model + "_brand.png", model + "_device.png", model + "_service.png"};
        if (!config.value("titleImage").toString().isEmpty()) {
            pictures << model + "_title.png";
        }
        for (const QString& picture : std::as_const(pictures)) {
            EXPECT_FALSE(QImage(folder.filePath(picture)).isNull()) << picture.toStdString();
        }
    }
}

TEST(ShippedDeviceConfig, TheProgramFindsWhatShips) {
    auto* manager = DeviceConfigManger::sharedDeviceConfigManger();
    EXPECT_EQ(manager->configFolder(), QDir(shippedFolder()).absolutePath());
    // The id lists are inspected only after getAllConfigDatas has run.
    manager->getAllConfigDatas();
    EXPECT_FALSE(manager->pidList().isEmpty());
    EXPECT_TRUE(manager->uuidList().contains("0783fff1-8535-b5a0-7140-a304d2495cb8"));
}
