/*
 * Checks the bridge's device-settings read and write. readSettings unwraps the read reply's "data"
 * text into an object, and base64 encodes bytes the way the write expects a search_engine value.
 * The tests set values through the managers and read them back with their JSON types, then check
 * that a write applies its parameters in request order, echoes them, sends a notification and
 * keeps them across a restart. They also check that only web addresses with a host replace the
 * search prefix or the M-key address.
 */
#include "shell/bridge/ApplicationManager.h"

#include "device/MKeyManager.h"
#include "foundation/LanguageManger.h"
#include "platform/NotificationCenter.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <iterator>

using namespace sorvel;

namespace {
ApplicationManager* bridge() {
    return ApplicationManager::sharedApplicationManager();
}

QJsonObject readSettings() {
    const QString envelope = bridge()->getCustomPortContentWith("device/deviceSetting");
    const QString data = QJsonDocument::fromJson(envelope.toUtf8()).object().value("data").toString();
    return QJsonDocument::fromJson(data.toUtf8()).object();
}

QString base64(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}
}  // namespace

// Members this test does not set are compared with the settings object's current values, so they
// hold whatever earlier tests left there.
TEST(BridgeSettings, TheReadAnswersEveryMemberWithItsType) {
    LanguageManger* settings = LanguageManger::sharedLanguageManger();
    settings->setAudioLanguage("ja_jp");
    settings->setOrcFromLanguage("en");
    settings->setOrcToLanguage("zh");
    settings->setOutMode(1);
    settings->setTransOpen(true);
    // The short M-key function shows up twice in the read: as mKeyShort_function and as
    // mKey_function.
    MKeyManager::sharedMKeyManager()->setMKeyShort(16);
    MKeyManager::sharedMKeyManager()->setMKeyLong(11);
    MKeyManager::sharedMKeyManager()->setOpenUrl("https://example.org/");

    const QJsonObject object = readSettings();
    struct Member {
        const char* name;
        QJsonValue value;
    };
    const Member members[] = {
        {"asr_enablePtt", settings->enablePtt()},
        {"asr_enableWpgs", 0},
        {"asr_languageAndAccent", "ja_jp"},
        {"asr_typingOutputMode", 1},
        {"deviceName", "mouse"},
        {"entityType", "DataCore"},
        {"getword_enable", true},
        {"getword_tranFromLanguage", settings->tranFromLanguage()},
        {"getword_tranToLanguage", settings->tranToLanguage()},
        {"isWin11", 0},
        {"key", "Tolvex-Varnel-51720-43976"},
        {"key_MidMouse_LongPress", 1},
        {"mKey_function", 16},
        {"mKeyShort_function", 16},
        {"mKeyLong_function", 11},
        {"mKey_functionIndex", -1},
        {"mKey_functions", "7,8,16;11"},
        {"mKey_searchEngine", "www.baidu.com"},
        {"mKey_shortcut_Str", ""},
        {"mKey_shortcut_key", 0},
        {"mKey_shortcut_modifiers", 0},
        {"mKey_url", "https://example.org/"},
        {"record_enableMicTray", 1},
        {"search_engine", settings->searchEngine()},
        {"serialNumber", "sn"},
        {"shortcut_search", "F11"},
        {"shortcut_translation", "F12"},
        {"shortcut_typing", "F2"},
        {"slider_value", 0},
        {"snapshot_ocrLanguage", "en"},
        {"snapshot_shortcut", "Ctrl+Q"},
        {"snapshot_tranFromLanguage", "en"},
        {"snapshot_tranToLanguage", "zh"},
        {"translation_dialogMode", settings->dialogMode()},
        {"translation_fontSize", 9},
        {"translation_fromLanguage", "auto"},
        {"translation_toLanguage", settings->audioToLanguage()},
    };
    // The size check rules out extra members; the loop checks each named member's type and value
    // separately, so a number sent as text fails with the member's name.
    EXPECT_EQ(object.size(), static_cast<qsizetype>(std::size(members)));
    for (const Member& member : members) {
        const QJsonValue value = object.value(member.name);
        EXPECT_EQ(value.type(), member.value.type()) << member.name;
        EXPECT_EQ(value, member.value) << member.name;
    }
    EXPECT_TRUE(object.value("search_engine").toString().startsWith("https://"));
}

TEST(BridgeSettings, WritesApplyInOrderAndSurviveARestart) {
    int wordEnable = 0;
    NotificationCenter::defaultCenter().addObserver("WordEnableNotification",
                                                    [&wordEnable](const Notification&) { ++wordEnable; });
    // 14 parameters, counting the unknown "foo". "yes" reads as true and "0" as false, and
    // mKey_function=8 is overwritten by the later mKeyShort_function=16.
    const QString request =
        "device/setDeviceSetting?asr_typingOutputMode=2&asr_languageAndAccent=en_us"
        "&getword_tranToLanguage=fr&snapshot_ocrLanguage=de&snapshot_tranToLanguage=it"
        "&translation_toLanguage=ko&translation_dialogMode=yes&asr_enablePtt=0"
        "&getword_enable=1&mKey_function=8&mKey_url=http://example.com/x"
        "&mKeyShort_function=16&mKeyLong_function=7&foo=bar";
    const QString envelope = bridge()->getCustomPortContentWith(request);
    // Exactly one word-enable notification follows from this single request.
    EXPECT_EQ(wordEnable, 1);

    // The answer is the parameters, as texts, also those that change nothing.
    const QString data = QJsonDocument::fromJson(envelope.toUtf8()).object().value("data").toString();
    const QJsonObject echoed = QJsonDocument::fromJson(data.toUtf8()).object();
    EXPECT_EQ(echoed.size(), 14);
    EXPECT_EQ(echoed.value("mKeyShort_function"), QJsonValue("16"));
    EXPECT_EQ(echoed.value("foo"), QJsonValue("bar"));

    // The first pass checks the values as written, and the restart at its end makes the second
    // pass check what was kept; a further restart ends the loop.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "written" : "after a restart");
        const QJsonObject object = readSettings();
        EXPECT_EQ(object.value("asr_typingOutputMode"), QJsonValue(2));
        EXPECT_EQ(object.value("asr_languageAndAccent"), QJsonValue("en_us"));
        EXPECT_EQ(object.value("getword_tranToLanguage"), QJsonValue("fr"));
        EXPECT_EQ(object.value("snapshot_ocrLanguage"), QJsonValue("de"));
        EXPECT_EQ(object.value("snapshot_tranToLanguage"), QJsonValue("it"));
        EXPECT_EQ(object.value("translation_toLanguage"), QJsonValue("ko"));
        EXPECT_EQ(object.value("translation_dialogMode"), QJsonValue(true));
        EXPECT_EQ(object.value("asr_enablePtt"), QJsonValue(false));
        EXPECT_EQ(object.value("getword_enable"), QJsonValue(true));
        EXPECT_EQ(object.value("mKey_function"), QJsonValue(16));  // mKeyShort_function is applied last
        EXPECT_EQ(object.value("mKeyLong_function"), QJsonValue(7));
        EXPECT_EQ(object.value("mKey_url"), QJsonValue("http://example.com/x"));
        EXPECT_FALSE(object.contains("foo"));
        test::TestEnvironment::restartProgram();
    }
}

TEST(BridgeSettings, OnlyWebAddressesBecomeTheSearchPrefixOrTheMKeyAddress) {
    LanguageManger::sharedLanguageManger()->setSearchEngine("https://old.example/s?q=");
    MKeyManager::sharedMKeyManager()->setOpenUrl("https://old.example/");
    struct Case {
        QString value;  // of search_engine before its Base64 encoding, and of mKey_url as it stands
        bool accepted;
    };
    const Case cases[] = {
        {"https://www.bing.com/search/", true},
        {"http://例子.example/", true},
        {"javascript:alert(1)//", false},
        {"file:///etc/passwd", false},
        {"/bin/sh", false},
        {"", false},
        {"https://", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        LanguageManger::sharedLanguageManger()->setSearchEngine("https://old.example/s?q=");
        MKeyManager::sharedMKeyManager()->setOpenUrl("https://old.example/");
        bridge()->getCustomPortContentWith("device/setDeviceSetting?search_engine=" +
                                           base64(c.value.toUtf8()));
        bridge()->getCustomPortContentWith("device/setDeviceSetting?mKey_url=" + c.value);
        const QJsonObject object = readSettings();
        EXPECT_EQ(object.value("search_engine"),
                  QJsonValue(c.accepted ? c.value : "https://old.example/s?q="));
        EXPECT_EQ(object.value("mKey_url"), QJsonValue(c.accepted ? c.value : "https://old.example/"));
    }

    // Bytes that are not UTF-8 keep the old prefix; characters outside the Base64 alphabet are skipped.
    bridge()->getCustomPortContentWith("device/setDeviceSetting?search_engine=" +
                                       base64("https://x.example/\xff\xfe"));
    EXPECT_EQ(readSettings().value("search_engine"), QJsonValue("https://old.example/s?q="));
    // "*!" is inserted at position 4 of the encoded text; decoding skips both characters, so the
    // new prefix still applies.
    const QString spaced = base64("https://y.example/?q=").insert(4, "*!");
    bridge()->getCustomPortContentWith("device/setDeviceSetting?search_engine=" + spaced);
    EXPECT_EQ(readSettings().value("search_engine"), QJsonValue("https://y.example/?q="));

    // A Base64 value ending in "=" survives only as the request's one parameter.
    const QString padded = base64("https://z.example/s?k=");
    ASSERT_TRUE(padded.endsWith('='));
    bridge()->getCustomPortContentWith("device/setDeviceSetting?asr_enablePtt=1&search_engine=" + padded);
    // The expected prefix is the one from the spaced request: with asr_enablePtt in front,
    // search_engine is not the sole parameter, so its padded value is dropped.
    EXPECT_EQ(readSettings().value("search_engine"), QJsonValue("https://y.example/?q="));
}
