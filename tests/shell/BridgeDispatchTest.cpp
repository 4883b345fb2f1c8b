/*
 * Drives the page bridge's request dispatch. getCustomPortContentWith answers a request text with
 * a JSON envelope whose "data" is a string that may itself hold JSON. receiveScriptMessage
 * evaluates "name(envelope);" for a callback name, now or later. The tests also cover the file
 * dialog, the installed-application list and the global selection watch, each through fakes
 * installed by Seam. The managers are shared singletons, so values set in one test stay set for
 * the rest of the process.
 */
#include "shell/bridge/ApplicationManager.h"

#include "device/DeviceConfigManger.h"
#include "device/DpiManger.h"
#include "fakes/FakeApplicationCatalog.h"
#include "fakes/FakeGlobalInput.h"
#include "fakes/FakeOpenPanel.h"
#include "fakes/VirtualScheduler.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/OpenPanel.h"
#include "platform/Seam.h"
#include "shell/bridge/BridgeReply.h"
#include "shell/home/TranslationPanelHook.h"
#include "support/AlertWait.h"
#include "voice/commands/DQWSqliteOperation.h"
#include "voice/commands/SearchCmdManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTest>

using namespace sorvel;

namespace {
QJsonObject envelopeOf(const QString& text) {
    // Text that is not a JSON object yields an empty object.
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The "data" of an envelope, parsed a second time as the page does; a plain text stays a text.
QJsonValue dataOf(const QString& envelope) {
    // The empty-data rows compare against the text "" returned here, because parsing "" gives
    // neither an object nor an array.
    const QString data = envelopeOf(envelope).value("data").toString();
    const QJsonDocument document = QJsonDocument::fromJson(data.toUtf8());
    if (document.isObject()) {
        return document.object();
    }
    if (document.isArray()) {
        return document.array();
    }
    return data;
}

QJsonValue json(const char* text) {
    // Anything but an array, including invalid text, becomes an object, which is empty when the
    // text is invalid.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text));
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

class BridgeDispatch : public testing::Test {
  protected:
    void SetUp() override {
        // Every posting of these two notifications is recorded by name, so the rows can check
        // which requests post.
        for (const char* name : {"RefreshViewNotification", "UpgradeFirmwareNotification"}) {
            NotificationCenter::defaultCenter().addObserver(
                name, [this](const Notification& n) { posted << n.name; });
        }
        // The appSetting row expects "2.4.1 (2.4.1)", built from this version.
        QCoreApplication::setApplicationVersion("2.4.1");
    }

    QString ask(const QString& request) {
        // The answer is synchronous; requests that need a callback are covered by
        // receiveScriptMessage in the later tests.
        return ApplicationManager::sharedApplicationManager()->getCustomPortContentWith(request);
    }

    QStringList posted;
};
}  // namespace

TEST_F(BridgeDispatch, EveryRowAnswersItsEnvelope) {
    // A type-2 sensor that last reported the code of its second step.
    DpiManger::sharedDpiManger()->setMouseDpiArrayWithType(2);
    KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setType(2);
    KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setDpi(30);
    LanguageManger* languages = LanguageManger::sharedLanguageManger();

    struct Case {
        QString request;
        QJsonValue data;
        QStringList posted;
    };
    // Each row gives a request, the data parsed from its envelope and the notifications it must
    // post. A path segment before "operation/..." still matches, while a query after a row that
    // needs exact text falls through to the empty answer.
    const Case cases[] = {
        {"device/mouse/dpiConfig", json(R"(["800dpi","1200dpi","1600dpi","2400dpi"])"), {}},
        {"app/langList?type=asr", QJsonArray::fromVariantList(languages->getLanguageDicListWith(2)), {}},
        {"app/langList?type=trans", QJsonArray::fromVariantList(languages->getLanguageDicListWith(3)), {}},
        {"app/langList?type=x", QJsonArray(), {}},
        {"app/baiduOcrList", QJsonArray::fromVariantList(languages->getLanguageDicListWith(4)), {}},
        {"app/searchEngineList",
         json(R"([{"name":"百度","url":"https://www.baidu.com/s?wd="},)"
              R"({"name":"谷歌","url":"https://www.google.com/search?q="},)"
              R"({"name":"雅虎","url":"https://search.yahoo.com/search?p="}])"),
         {}},
        {"voiceSearch/getKeyWords", json(R"({"array":[],"totalNum":0})"), {}},
        {"device/mouse/hardwareSetting",
         json(R"({"dpi":"1200dpi","dpiIndex":1,"enableLight":-1,"enableOpenUrl":false,"iC":"V"})"),
         {}},
        {"app/outputMode", json(R"([{"label":"兼容模式","value":"0"}])"), {}},
        {"device/checkDeStatus", json("{}"), {}},
        {"voiceSearch/addKeyWord?keyword=k&content=https://example.org/", "", {}},
        {"voiceSearch/editKeyWord?id=1&keyword=z", "", {}},
        {"operation/oneKeyDetect", json(R"({"desc":"1111","deviceCode":0,"deviceError":0})"), {}},
        {"app/appSetting",
         json(R"j({"areaFlag":1,"isAutoStart":0,"version":"2.4.1 (2.4.1)","language":"zh","langList":[]})j"),
         {}},
        {"device/serialNum", json(R"j({"model":0,"serialNum":"(0)"})j"), {}},
        {"app/qrCode", QJsonObject{{"qrCode", DeviceConfigManger::getServiceImageBase64Str()}}, {}},
        {"operation/btnSearchDevice", "", {"RefreshViewNotification"}},
        {"x/operation/btnSearchDevice", "", {"RefreshViewNotification"}},
        {"operation/upgradeFirmware", "", {"UpgradeFirmwareNotification"}},
        // Equality rows need the exact text.
        {"operation/upgradeFirmware?from=page", "", {}},
        {"device/deviceSetting?x=1", "", {}},
        {"device/mouse/dpiConfig?x=1", "", {}},
        // Nothing matches: an empty answer.
        {"voiceSearch/installedAppList", "", {}},
        {"", "", {}},
        {"no/such/request", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.toStdString());
        // Cleared for each row, so a row is credited only with its own notifications.
        posted.clear();
        const QString envelope = ask(c.request);
        const QJsonObject object = envelopeOf(envelope);
        // Every request, even an unknown or empty one, gets the same success message, code 0 and
        // its own text echoed back.
        EXPECT_EQ(object.value("message"), QJsonValue("获取成功"));
        EXPECT_EQ(object.value("code"), QJsonValue(0));
        EXPECT_EQ(object.value("request"), QJsonValue(c.request));
        EXPECT_TRUE(object.value("data").isString());
        EXPECT_EQ(dataOf(envelope), c.data);
        EXPECT_EQ(posted, c.posted);
    }
}

TEST_F(BridgeDispatch, SettingsAndProductRowsAnswerObjects) {
    // Without a query, setDeviceSetting acts as a read and returns all 37 settings.
    EXPECT_EQ(dataOf(ask("device/deviceSetting")).toObject().size(), 37);
    EXPECT_EQ(dataOf(ask("device/setDeviceSetting")).toObject().size(), 37);  // no query: a read
    // With a query it answers only the changed keys, as strings, and applies them, which the
    // enablePtt check confirms.
    EXPECT_EQ(dataOf(ask("device/setDeviceSetting?asr_enablePtt=0")), json(R"({"asr_enablePtt":"0"})"));
    EXPECT_FALSE(LanguageManger::sharedLanguageManger()->enablePtt());

    // After deviceNum 265 and sn "SN42", serialNum becomes "SN42(265)" and model becomes 265,
    // where the earlier row with defaults saw "(0)" and 0.
    KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setDeviceNum(265);
    KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setSn("SN42");
    const QJsonObject product = dataOf(ask("device/productInfo")).toObject();
    EXPECT_EQ(product.value("device"), QJsonValue("v8"));
    EXPECT_EQ(product.value("displayName"), QJsonValue("鼠标"));
    EXPECT_TRUE(product.value("mKeyShortClick").isBool());
    EXPECT_EQ(product.value("backgroundColor"), QJsonValue(DeviceConfigManger::getThemeColorName()));
    for (const char* picture : {"brandImage", "productImage", "serviceImage"}) {
        EXPECT_FALSE(product.value(picture).toString().isEmpty()) << picture;
    }
    for (const char* text : {"productDesc1", "userManual"}) {
        EXPECT_TRUE(product.value(text).isString()) << text;
    }
    EXPECT_EQ(dataOf(ask("app/qrCode")).toObject().value("qrCode"), product.value("serviceImage"));
    EXPECT_EQ(dataOf(ask("device/serialNum")), json(R"j({"model":265,"serialNum":"SN42(265)"})j"));
}

TEST_F(BridgeDispatch, OnlyThePathChoosesTheOperation) {
    // Texts of other requests inside a keyword's target neither run those requests nor replace the answer.
    const QString envelope =
        ask("voiceSearch/addKeyWord?keyword=k&content=https://x.org/app/qrCode?operation/btnSearchDevice");
    EXPECT_EQ(dataOf(envelope), QJsonValue(""));
    EXPECT_TRUE(posted.isEmpty());
    // The stored content keeps the whole target, query included.
    const QJsonArray rows = dataOf(ask("voiceSearch/getKeyWords")).toObject().value("array").toArray();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject().value("content"),
              QJsonValue("https://x.org/app/qrCode?operation/btnSearchDevice"));

    struct Case {
        QString request;
        bool callBack;
    };
    // Dialog requests need a callback even with a prefix or a query. The application list needs
    // one only as the exact text. A request text inside a query value never makes a request need
    // one.
    const Case cases[] = {
        {"operation/openDialog", true},
        {"x/operation/openDialog?a=1", true},
        {"voiceSearch/deleteKeyWord?id=1", true},
        {"voiceSearch/installedAppList", true},
        {"voiceSearch/installedAppList?x=1", false},
        {"voiceSearch/addKeyWord?keyword=k&content=/operation/openDialog", false},
        {"voiceSearch/editKeyWord?id=1&content=voiceSearch/deleteKeyWord", false},
        {"app/appSetting", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ApplicationManager::needsCallBack(c.request), c.callBack) << c.request.toStdString();
    }
}

TEST_F(BridgeDispatch, ScriptMessagesAreAnsweredThroughTheNamedFunctionOnly) {
    ApplicationManager* bridge = ApplicationManager::sharedApplicationManager();
    QStringList scripts;
    const auto evaluate = [&scripts](const QString& script) { scripts << script; };

    bridge->receiveScriptMessage(
        QJsonObject{{"request", "device/checkDeStatus"}, {"onSuccess", "page.onStatus"}}, evaluate);
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(scripts[0], "page.onStatus(" + ask("device/checkDeStatus") + ");");

    // A name that is not an identifier: the request is carried out, nothing is evaluated.
    scripts.clear();
    bridge->receiveScriptMessage(QJsonObject{{"request", "device/setDeviceSetting?asr_enablePtt=0"},
                                             {"onSuccess", "alert(document.cookie);f"}},
                                 evaluate);
    // The setting is still applied, as the enablePtt check shows, although no script is evaluated.
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_FALSE(LanguageManger::sharedLanguageManger()->enablePtt());

    // An empty name calls nothing but still gets its script; malformed bodies are dropped.
    bridge->receiveScriptMessage(QJsonObject{{"request", "device/checkDeStatus"}, {"onSuccess", ""}},
                                 evaluate);
    // A non-string request, a message that is not an object and a request longer than
    // kMaxRequestLength are all dropped without a script.
    bridge->receiveScriptMessage(QJsonObject{{"request", 5}, {"onSuccess", "f"}}, evaluate);
    bridge->receiveScriptMessage(QJsonValue("device/checkDeStatus"), evaluate);
    // A non-string name is treated like a missing one and still gets a script.
    bridge->receiveScriptMessage(QJsonObject{{"request", "device/checkDeStatus"}, {"onSuccess", 7}},
                                 evaluate);
    const QString oversized = "device/checkDeStatus?x=" + QString(ApplicationManager::kMaxRequestLength, 'a');
    bridge->receiveScriptMessage(QJsonObject{{"request", oversized}, {"onSuccess", "f"}}, evaluate);
    // Only the empty-name and numeric-name messages produced scripts; their scripts start with
    // "({", with no function name.
    ASSERT_EQ(scripts.size(), 2);
    EXPECT_TRUE(scripts[0].startsWith("({"));
    EXPECT_TRUE(scripts[1].startsWith("({"));  // a missing name counts as empty
}

TEST_F(BridgeDispatch, TheFileDialogAnswersWithThePickedAddressOrNotAtAll) {
    // The fake panel holds the prompt open until the test calls pick or cancel.
    auto& panel = Seam<OpenPanel>::install(std::make_unique<test::FakeOpenPanel>());
    ApplicationManager* bridge = ApplicationManager::sharedApplicationManager();
    QStringList scripts;
    const QJsonObject message{{"request", "operation/openDialog"}, {"onSuccess", "onPicked"}};

    bridge->receiveScriptMessage(message, [&scripts](const QString& script) { scripts << script; });
    ASSERT_EQ(panel.prompts.size(), 1);
    EXPECT_TRUE(scripts.isEmpty());
    panel.pick("/tmp/Music Box");
    ASSERT_EQ(scripts.size(), 1);
    // Strips "onPicked(" and the trailing ");" to recover the envelope.
    const QString envelope = scripts[0].mid(QString("onPicked(").size()).chopped(2);
    // The picked path comes back as a file address with its space left unescaped.
    EXPECT_EQ(dataOf(envelope), json(R"({"path":"file:///tmp/Music Box"})"));

    bridge->receiveScriptMessage(message, [&scripts](const QString& script) { scripts << script; });
    // A cancelled dialog evaluates nothing, so only the first script remains.
    panel.cancel();
    EXPECT_EQ(scripts.size(), 1);
}

TEST_F(BridgeDispatch, ThePlainApplicationListRequestIsAnsweredByTheWaitingDispatcher) {
    // The catalog fake returns this one application.
    static_cast<test::FakeApplicationCatalog&>(Seam<ApplicationCatalog>::get())
        .setApplications(
            {InstalledApplication{"/usr/share/applications/org.example.Mail.desktop", "Mail", QImage()}});
    QStringList scripts;
    ApplicationManager::sharedApplicationManager()->receiveScriptMessage(
        QJsonObject{{"request", "voiceSearch/installedAppList"}, {"onSuccess", "onApps"}},
        [&scripts](const QString& script) { scripts << script; });
    // This request is answered later, not during receiveScriptMessage, so the test waits up to 5 s
    // for the script.
    ASSERT_TRUE(QTest::qWaitFor([&scripts] { return !scripts.isEmpty(); }, 5000));
    ASSERT_EQ(scripts.size(), 1);
    const QString envelope = scripts[0].mid(QString("onApps(").size()).chopped(2);
    EXPECT_EQ(envelopeOf(envelope).value("request"), QJsonValue("voiceSearch/installedAppList"));
    ASSERT_TRUE(dataOf(envelope).isArray());
    const QJsonArray apps = dataOf(envelope).toArray();
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps[0].toObject().value("name"), QJsonValue("Mail"));
    // iconPath carries the first field of the application, here its desktop-entry path.
    EXPECT_EQ(apps[0].toObject().value("iconPath"),
              QJsonValue("/usr/share/applications/org.example.Mail.desktop"));
}

// The bridge's own selection watch, which no page request starts: after the last drag in another program the
// panel is asked once, 0.5 s later; a press alone asks nothing.
TEST(BridgeSelectionWatch, AsksThePanelOnceAfterTheLastDrag) {
    struct RecordingPanel : TranslationPanelHook {
        // Counts each call so the test can check exactly one translation.
        void selectionTranslate() override { ++translations; }
        void hidden() override {}
        int translations = 0;
    };
    auto& input = Seam<GlobalInput>::install(std::make_unique<test::FakeGlobalInput>());
    // Time moves only through advance, so the 500 ms delay can be tested to the millisecond.
    auto& clock = Seam<Scheduler>::install(std::make_unique<test::VirtualScheduler>());
    auto& panel = Seam<TranslationPanelHook>::install(std::make_unique<RecordingPanel>());
    QStringList lines;
    log::setSinkForTesting([&](const QString& line) { lines << line; });

    ApplicationManager::sharedApplicationManager()->beginGlobalEventMonitor();
    EXPECT_EQ(lines.filter("开启划词翻译监听鼠标拖动事件").size(), 1);
    EXPECT_EQ(input.monitorCount(), 1);
    // A press alone starts nothing, even after a full second.
    input.send(InputEventType::LeftMouseDown);
    clock.advance(1000);
    EXPECT_EQ(panel.translations, 0);
    input.send(InputEventType::LeftMouseDragged);
    clock.advance(300);
    input.send(InputEventType::LeftMouseDragged);
    // The second drag restarts the delay; after it, 499 ms leaves the count at 0, although 799 ms
    // have passed since the first drag.
    clock.advance(499);
    EXPECT_EQ(panel.translations, 0);
    // Exactly 500 ms after the last drag the panel is asked once.
    clock.advance(1);
    EXPECT_EQ(panel.translations, 1);

    // Starting it again replaces the watch instead of adding a second one.
    ApplicationManager::sharedApplicationManager()->beginGlobalEventMonitor();
    // A second start keeps one monitor rather than adding another.
    EXPECT_EQ(input.monitorCount(), 1);
    // The sink captures lines by reference, so it is removed before lines goes out of scope.
    log::setSinkForTesting(nullptr);
}
