#include "device/DeviceConfigManger.h"

#include "fakes/VirtualScheduler.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "platform/Log.h"
#include "platform/ServiceSettings.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QUrlQuery>

using namespace sorvel;
using namespace sorvel::test;

namespace {

// Dummy partner secrets of the right shapes; the real ones live in the user's services.ini.
constexpr const char* kDalvoSalt = "ABCDEFGHIJKLMNOP";
constexpr const char* kZephrinKey = "k3y0f16Chars0001";
constexpr const char* kZephrinToken = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ0ZXN0In0.c2lnbmF0dXJlLWZvci10ZXN0cw";

class DeviceConfigMangerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        manager()->setConfigFolder(dataPath("device/config"));
        scheduler = &Seam<Scheduler>::install(std::make_unique<VirtualScheduler>());
    }

    static DeviceConfigManger* manager() { return DeviceConfigManger::sharedDeviceConfigManger(); }
    static void useModel(qint64 model) {
        KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setDeviceNum(model);
    }
    static void useInterfaceLanguage(const QString& code) {
        const QVariantList rows = LanguageManger::getUILanguageDicList();
        for (int row = 0; row < rows.size(); ++row) {
            if (rows[row].toMap().value("code").toString() == code) {
                LanguageManger::sharedLanguageManger()->setUiLanguageIndex(static_cast<uint>(row));
            }
        }
        ASSERT_EQ(LanguageManger::sharedLanguageManger()->readUILanguageCode(), code);
    }
    static void writeSecrets() {
        QFile ini(TestEnvironment::configDir() + "/services.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QString("[partner]\ndalvo_salt=%1\nzephrin_key=%2\nzephrin_token=%3\n")
                      .arg(kDalvoSalt, kZephrinKey, kZephrinToken)
                      .toUtf8());
        ini.close();
        ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    VirtualScheduler* scheduler = nullptr;
};

QString md5(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

}  // namespace

TEST_F(DeviceConfigMangerTest, CollectsIdentificationEntriesAndSkipsBrokenFiles) {
    manager()->getAllConfigDatas();
    QStringList pids;
    for (const QJsonObject& entry : manager()->pidList()) {
        pids << entry.value("pid").toString();
    }
    // In file order; two entries with the same ids both stay. Truncated JSON, a top-level array and an
    // "identification" that is no list contribute nothing.
    EXPECT_EQ(pids, (QStringList{"0x0066", "ca05", "ca05", "0x1234"}));
    QStringList uuids = manager()->uuidList();
    uuids.sort();
    // Each UUID once, whichever files list it; a UUID that is no text is not one.
    EXPECT_EQ(uuids, (QStringList{"0783fff1-8535-b5a0-7140-a304d2495cb8", "fff0", "fff2"}));
}

TEST_F(DeviceConfigMangerTest, MissingFolderLeavesTheListsEmpty) {
    QStringList lines;
    log::setSinkForTesting([&](const QString& line) { lines << line; });
    manager()->setConfigFolder(TestEnvironment::home() + "/nowhere");
    manager()->getAllConfigDatas();
    EXPECT_TRUE(manager()->pidList().isEmpty());
    EXPECT_TRUE(manager()->uuidList().isEmpty());
    EXPECT_TRUE(lines.join("\n").contains("Error retrieving file list"));
}

TEST_F(DeviceConfigMangerTest, AnswersForTheCurrentModel) {
    useInterfaceLanguage("en");
    useModel(265);
    EXPECT_EQ(DeviceConfigManger::getDisplayName(), "Voice Mouse");
    EXPECT_EQ(DeviceConfigManger::getUserManualUrl(), "https://manual.example/cn.pdf");
    EXPECT_EQ(DeviceConfigManger::getDeviceDesc(), "描述");
    EXPECT_EQ(DeviceConfigManger::getTitleImage(), "265_title");
    EXPECT_EQ(DeviceConfigManger::getThemeColorName(), "27AE60");
    EXPECT_EQ(DeviceConfigManger::getThemeColor(), QColor(0x27, 0xAE, 0x60));
    EXPECT_TRUE(DeviceConfigManger::isKeyShortClick());
    EXPECT_FALSE(DeviceConfigManger::isZephrin());
    EXPECT_EQ(DeviceConfigManger::getAboutImageStr(), "265_service.png");
    ASSERT_EQ(DeviceConfigManger::getDeviceTabs().size(), 1);
    EXPECT_EQ(DeviceConfigManger::getDeviceTabs()[0].toObject().value("encryptParam"), "Dalvo");
    useInterfaceLanguage("zh-Hans");
    EXPECT_EQ(DeviceConfigManger::getDisplayName(), "语音鼠标");
}

TEST_F(DeviceConfigMangerTest, PartnerModelsAndDefaults) {
    useInterfaceLanguage("en");
    struct Case {
        qint64 model;
        QString colourName;
        QColor colour;
        bool zephrin;
        bool shortClick;
        bool configRead;  // the file exists and is a JSON object
    };
    const QColor orange(255, 149, 0);
    const Case cases[] = {
        {262, "0861D4", QColor(0x08, 0x61, 0xD4), true, false, true},  // partner colour beats the file's
        {30, "0861D4", QColor(0x08, 0x61, 0xD4), true, false, true},   // no file at all
        {281, "FF8D1A", orange, false, true, true},                    // empty colour, "1" as text
        {295, "FF8D1A", orange, false, false, false},                  // not valid JSON
        {0, "FF8D1A", orange, false, false, true},                     // no model read yet, no file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        useModel(c.model);
        EXPECT_EQ(DeviceConfigManger::getThemeColorName(), c.colourName);
        EXPECT_EQ(DeviceConfigManger::getThemeColor(), c.colour);
        EXPECT_EQ(DeviceConfigManger::isZephrin(), c.zephrin);
        EXPECT_EQ(DeviceConfigManger::isKeyShortClick(), c.shortClick);
        EXPECT_EQ(DeviceConfigManger::getDeviceConfigData().has_value(), c.configRead);
        EXPECT_EQ(DeviceConfigManger::getUserManualUrl(), "");
        EXPECT_EQ(DeviceConfigManger::getTitleImage(), "");
        EXPECT_TRUE(DeviceConfigManger::getDeviceTabs().isEmpty());
        EXPECT_EQ(DeviceConfigManger::getDeviceImageBase64Str(), "");
    }
    useModel(281);
    EXPECT_TRUE(DeviceConfigManger::getDisplayName().isNull());  // no "en" member
}

TEST_F(DeviceConfigMangerTest, PicturesAsBase64PngInLinesOf64) {
    useModel(265);
    const QString text = DeviceConfigManger::getDeviceImageBase64Str();
    const QStringList lines = text.split("\r\n");
    ASSERT_GT(lines.size(), 1);
    for (int i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), 64);
    }
    EXPECT_LE(lines.last().size(), 64);
    const QByteArray png = QByteArray::fromBase64(QString(text).remove("\r\n").toLatin1());
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    const QImage image = QImage::fromData(png, "png");
    EXPECT_EQ(image.size(), QImage(dataPath("device/config/265_device.png")).size());
    // A picture by its name without extension, and a missing one.
    EXPECT_FALSE(DeviceConfigManger::getImageStr("265_title").isEmpty());
    EXPECT_TRUE(DeviceConfigManger::getImageStr("265_brand.png").isNull());
    EXPECT_EQ(DeviceConfigManger::getDeviceBrandImageBase64Str(), "");
    // Names never leave the folder.
    EXPECT_TRUE(DeviceConfigManger::imagePath("../config/265_device.png").isEmpty());
}

TEST_F(DeviceConfigMangerTest, TabNamesInThePageLanguage) {
    auto* languages = LanguageManger::sharedLanguageManger();
    languages->setChianLanguages({{"ai_assistant", "AI助手"}, {"settings", "设置"}});
    languages->setAppLanguages({{"ai_assistant", "AI Assistant"}, {"settings", ""}});
    EXPECT_EQ(DeviceConfigManger::getTabName("AI助手"), "AI Assistant");
    EXPECT_EQ(DeviceConfigManger::getTabName("设置"), "设置");  // empty translation
    EXPECT_EQ(DeviceConfigManger::getTabName("帮助"), "帮助");  // unknown name
}

TEST_F(DeviceConfigMangerTest, SignsDalvoPages) {
    writeSecrets();
    useModel(265);
    KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setSn("kxwo120056789abc");
    const QString url = DeviceConfigManger::getUrl("https://ai.dalvo.example/chat", "Dalvo");
    ASSERT_TRUE(url.startsWith("https://ai.dalvo.example/chat?data=")) << url.toStdString();
    const QUrlQuery query(url.section('?', 1));
    const QString data = query.queryItemValue("data");
    EXPECT_EQ(query.queryItemValue("cc"), md5(data + kDalvoSalt));
    const QString seconds = QString::number(scheduler->now().toSecsSinceEpoch());
    const QUrlQuery signedQuery(QString::fromUtf8(QByteArray::fromBase64(data.toLatin1())));
    EXPECT_EQ(signedQuery.queryItemValue("channel_id"), "01");
    EXPECT_EQ(signedQuery.queryItemValue("device_id"), "kxwo120056789abc");
    EXPECT_EQ(signedQuery.queryItemValue("model"), "265");
    EXPECT_EQ(signedQuery.queryItemValue("timestramp"), seconds);
    EXPECT_EQ(signedQuery.queryItemValue("action"), "click");
    EXPECT_TRUE(signedQuery.hasQueryItem("pcid"));
}

TEST_F(DeviceConfigMangerTest, SignsZephrinPagesWithoutLoggingSecrets) {
    writeSecrets();
    QStringList lines;
    log::setSinkForTesting([&](const QString& line) { lines << line; });
    useModel(262);
    const QString base = "https://ai.zephrin.example/device?source=sorvel";
    const QString url = DeviceConfigManger::getUrl(base, "Zephrin");
    ASSERT_TRUE(url.startsWith(base + "&data=")) << url.toStdString();
    const QUrlQuery query(url.section('?', 1));
    const QString data = query.queryItemValue("data");
    EXPECT_EQ(query.queryItemValue("cc"), md5(data + kZephrinKey));
    const QByteArray xored = QByteArray::fromBase64(data.toLatin1());
    const QByteArray plain = DeviceConfigManger::xor_encrypt(xored);
    EXPECT_TRUE(plain.startsWith("channel_id=0l&device_id=&model=262&pcid=")) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QByteArray("&token=") + kZephrinToken + "&action=click"));
    EXPECT_NE(xored, plain);
    const QString log = lines.join("\n");
    for (const char* secret : {kDalvoSalt, kZephrinKey, kZephrinToken}) {
        EXPECT_FALSE(log.contains(secret));
    }
    EXPECT_FALSE(log.contains(data));
}

TEST_F(DeviceConfigMangerTest, UnsignedWithoutPartnerKeyOrSecrets) {
    EXPECT_EQ(DeviceConfigManger::getUrl("https://page.example/a", ""), "https://page.example/a");
    EXPECT_EQ(DeviceConfigManger::getUrl("https://page.example/a", "Other"), "https://page.example/a");
    // No services.ini: the page is loaded unsigned, and the log names the missing setting.
    QStringList lines;
    log::setSinkForTesting([&](const QString& line) { lines << line; });
    EXPECT_EQ(DeviceConfigManger::getUrl("https://page.example/a", "Dalvo"), "https://page.example/a");
    EXPECT_TRUE(lines.join("\n").contains("partner/dalvo_salt"));
}

TEST(DeviceConfigXor, RepeatsTheKeyOverTheInput) {
    qputenv("SORVEL_PARTNER_ZEPHRIN_KEY", "0123456789abcdef");
    const QByteArray input(40, 'A');
    const QByteArray output = DeviceConfigManger::xor_encrypt(input);
    qunsetenv("SORVEL_PARTNER_ZEPHRIN_KEY");
    ASSERT_EQ(output.size(), 40);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(output[i], static_cast<char>('A' ^ "0123456789abcdef"[i % 16])) << i;
    }
}
