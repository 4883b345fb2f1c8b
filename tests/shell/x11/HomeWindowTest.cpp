// The home window: page choice on the device links' notifications, the tabs of the model's configuration, the
// menu, the Return key for the AI page and the selection gesture's timing.
#include "shell/x11/WebTestSupport.h"

#include "device/DeviceConfigManger.h"
#include "device/firmware/AppUpdateWindowController.h"
#include "fakes/FakeGlobalInput.h"
#include "fakes/FakeHidManager.h"
#include "fakes/VirtualScheduler.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "platform/Seam.h"
#include "platform/linux/XInputGlobalInput.h"
#include "shell/home/HomeMenuView.h"
#include "shell/home/HomeTabLayout.h"
#include "shell/home/HomeViewController.h"
#include "shell/home/HomeWindow.h"
#include "shell/home/SecondaryWindows.h"
#include "shell/home/TranslationPanelHook.h"
#include "shell/services/AppDelegate.h"
#include "shell/web/HomeWebView.h"
#include "shell/web/MakerWebHost.h"
#include "shell/web/OtherAiWebView.h"
#include "support/ScriptedMouse.h"
#include "support/ServiceSettingOverride.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <algorithm>

namespace sorvel::test {
namespace {

class RecordingSecondaryWindows : public SecondaryWindows {
  public:
    void showWindow(Kind kind) override { shown.append(kind); }
    QList<Kind> shown;
};

class RecordingTranslationPanel : public TranslationPanelHook {
  public:
    void selectionTranslate() override { ++translations; }
    void hidden() override { ++hides; }
    int translations = 0;
    int hides = 0;
};

// Writes a model configuration with AI tabs that point at the test server.
void writeModel(const QString& folder, int model, const QStringList& tabNames, const QString& baseUrl) {
    QJsonArray tabs;
    for (const QString& name : tabNames) {
        tabs.append(
            QJsonObject{{"tabName", name}, {"url", baseUrl + "/ai/" + name + ".html"}, {"encryptParam", ""}});
    }
    QFile file(QStringLiteral("%1/%2_device.json").arg(folder).arg(model));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"devTab", tabs},
                                         {"displayName", QJsonObject{{"cn", "设备"}, {"en", "Device"}}},
                                         {"backgroundColor", "FF8D1A"}})
                   .toJson());
}

class HomeWindowTest : public testing::Test {
  protected:
    void SetUp() override {
        setServiceSetting(MakerWebHost::kSettingKey, server.baseUrl());
        windows = &Seam<SecondaryWindows>::install(std::make_unique<RecordingSecondaryWindows>());
        panel = &Seam<TranslationPanelHook>::install(std::make_unique<RecordingTranslationPanel>());
        Seam<SavePanel>::install(std::make_unique<AnsweringSavePanel>());
        server.page("/SorvelH5/", recordingPage("<p id='page'>device</p>"));
        server.page("/SorvelCommon/", recordingPage("<p id='page'>noDevice</p>"));
    }
    void TearDown() override { clearServiceSetting(MakerWebHost::kSettingKey); }

    HomeViewController* openHome() {
        QWidget* window = AppDelegate::shared()->homeWc()->window();
        HomeViewController* home = fillHomeWindow(window);
        window->show();
        return home;
    }
    void useModels() {
        DeviceConfigManger::sharedDeviceConfigManger()->setConfigFolder(models.path());
        writeModel(models.path(), 901, {"Alpha", "Beta"}, server.baseUrl());
        writeModel(models.path(), 902, {"Gamma"}, server.baseUrl());
    }
    void connectMouse(const QString& serial, qint64 model) {
        KXMouseInfoItem* mouse = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
        mouse->setSn(serial);
        mouse->setDeviceNum(model);
        NotificationCenter::defaultCenter().post("RefreshViewNotification");
    }
    static QString pageText(HomeViewController* home) {
        return evaluateJs(
                   home->webView()->webView()->page(),
                   "document.getElementById('page') ? document.getElementById('page').textContent : ''")
            .toString();
    }
    QStringList tabTitles(HomeViewController* home) {
        QStringList titles;
        for (int tag = HomeViewController::kFirstTabTag; home->tabButton(tag); ++tag) {
            titles.append(home->tabButton(tag)->text());
        }
        return titles;
    }

    TestPageServer server;
    QTemporaryDir models;
    RecordingSecondaryWindows* windows = nullptr;
    RecordingTranslationPanel* panel = nullptr;
};

// The device links' notifications switch the pages: a receiver that identifies its mouse brings the device
// page and its tab, unplugging it the no-device page without tabs, and plugging it in again rebuilds the tab.
TEST_F(HomeWindowTest, DeviceAndNoDevicePagesFollowTheLinks) {
    auto& hid = Seam<HidManager>::install(std::make_unique<FakeHidManager>());
    DeviceConfigManger::sharedDeviceConfigManger()->getAllConfigDatas();
    HomeViewController* home = openHome();
    ASSERT_TRUE(waitUntil([&] { return pageText(home) == "noDevice"; }, 15000));

    ScriptedUsbReceiver receiver(hid);
    ASSERT_TRUE(receiver.plugIn());
    ASSERT_TRUE(waitUntil([&] { return pageText(home) == "device"; }, 15000));
    EXPECT_EQ(home->webView()->webView()->url().fragment(), "/device");
    EXPECT_EQ(tabTitles(home).size(), 1);
    EXPECT_TRUE(home->isRefresh());

    hid.remove(ScriptedUsbReceiver::kDevice);
    ASSERT_TRUE(waitUntil([&] { return pageText(home) == "noDevice"; }, 15000));
    EXPECT_TRUE(tabTitles(home).isEmpty());
    EXPECT_FALSE(home->isRefresh());
    EXPECT_EQ(home->currBtn(), nullptr) << "the removed tab is not held";

    ASSERT_TRUE(receiver.plugIn());
    ASSERT_TRUE(waitUntil([&] { return pageText(home) == "device"; }, 15000));
    EXPECT_EQ(tabTitles(home).size(), 1);
}

// The tabs come from the model's configuration; an AI tab shows its page once loaded, the device tab shows
// the device page at once, a refresh keeps the tabs and the selection, and a mouse of another model gets its
// own tabs.
TEST_F(HomeWindowTest, TabsFromTheModelConfiguration) {
    useModels();
    server.page("/ai/Alpha.html", recordingPage("<p>alpha</p>"));
    server.page("/ai/Beta.html", recordingPage("<p>beta</p>"));
    HomeViewController* home = openHome();
    connectMouse("SN-1", 901);
    EXPECT_EQ(tabTitles(home), QStringList({"Device", "Alpha", "Beta"}));
    EXPECT_EQ(home->currBtn(), home->tabButton(240));

    home->buttonAction(home->tabButton(241));
    EXPECT_FALSE(home->webView()->isHidden()) << "the device page stays until the AI page has loaded";
    ASSERT_TRUE(
        waitUntil([&] { return home->webView()->isHidden() && !home->aiWebView()->isHidden(); }, 15000));
    EXPECT_EQ(home->aiWebView()->webView()->url().path(), "/ai/Alpha.html");
    const int alphaLoads = server.requestCount("/ai/Alpha.html");
    home->buttonAction(home->tabButton(241));  // the selected tab: no reload
    QTest::qWait(300);
    EXPECT_EQ(server.requestCount("/ai/Alpha.html"), alphaLoads);

    QPushButton* alpha = home->tabButton(241);
    connectMouse("SN-1", 901);
    EXPECT_FALSE(home->webView()->isHidden());
    EXPECT_TRUE(home->aiWebView()->isHidden());
    EXPECT_EQ(home->tabButton(241), alpha) << "the tabs are not rebuilt";
    EXPECT_EQ(home->currBtn(), alpha);

    home->buttonAction(home->tabButton(240));
    EXPECT_FALSE(home->webView()->isHidden());
    EXPECT_TRUE(home->aiWebView()->isHidden());

    connectMouse("SN-2", 902);
    EXPECT_EQ(tabTitles(home), QStringList({"Device", "Gamma"}));

    // "OpenAppNotification" selects the first AI tab; with only the device tab nothing changes.
    NotificationCenter::defaultCenter().post("OpenAppNotification");
    EXPECT_EQ(home->currBtn(), home->tabButton(241));
    connectMouse("SN-3", 0);
    NotificationCenter::defaultCenter().post("OpenAppNotification");
    EXPECT_EQ(home->currBtn(), home->tabButton(240));
}

TEST(HomeTabLayoutTest, WidthsAndPlaces) {
    struct Case {
        QList<qreal> titles;
        QList<QRectF> frames;
    };
    const qreal y = (60 - 44) / 2.0;
    for (const Case& c :
         {Case{{60, 100, 80}, {{10, y, 90, 44}, {110, y, 120, 44}, {240, y, 90, 44}}},
          Case{{85, 95, 90}, {{10, y, 90, 44}, {110, y, 115, 44}, {235, y, 90, 44}}}, Case{{}, {}}}) {
        EXPECT_EQ(HomeTabLayout::frames(c.titles, 60), c.frames);
    }
}

// The menu is as wide as its longest entry in each interface language ("Technical support" and "Technischer
// Support" are whole), and it keeps its place at the window's right edge.
TEST_F(HomeWindowTest, TheMenuFitsItsLongestEntryInEveryLanguage) {
    HomeViewController* home = openHome();
    HomeMenuView* menu = home->menuView();
    for (uint row = 0; row < LanguageManger::kUiLanguageCount; ++row) {
        LanguageManger::sharedLanguageManger()->setUiLanguageIndex(row);
        SCOPED_TRACE(LanguageManger::sharedLanguageManger()->readUILanguageCode().toStdString());
        NotificationCenter::defaultCenter().post("RefreshLanguageNotification");
        home->rightButtonAction(home->settingBtn());
        ASSERT_TRUE(menu->isVisible());
        QCoreApplication::processEvents();
        for (QPushButton* entry : {menu->settingBtn(), menu->supportBtn(), menu->feedbackBtn()}) {
            EXPECT_GE(entry->width(), entry->sizeHint().width()) << entry->text().toStdString();
        }
        EXPECT_EQ(menu->geometry().right() + 1, home->width() - 55);
        home->rightButtonAction(home->settingBtn());
        EXPECT_FALSE(menu->isVisible());
    }
}

// Menu codes open the other windows through their seam and always hide the menu; partner models have no
// support entry. Maximise twice returns to 0.8 x 0.7 of the screen, centred.
TEST_F(HomeWindowTest, MenuAndWindowButtons) {
    HomeViewController* home = openHome();
    home->rightButtonAction(home->settingBtn());
    EXPECT_TRUE(home->menuView()->isVisible());
    struct Case {
        int code;
        std::vector<SecondaryWindows::Kind> shown;
    };
    using K = SecondaryWindows::Kind;
    for (const Case& c :
         {Case{100, {K::Setting}}, Case{101, {K::Support}}, Case{102, {K::Feedback}}, Case{7, {}}}) {
        windows->shown.clear();
        home->menuView()->show();
        home->menuOperationWith(c.code);
        EXPECT_TRUE(home->menuView()->isHidden());
        // As a std::vector: Qt's comparison of two empty lists hands memcmp a null pointer.
        EXPECT_EQ(std::vector<K>(windows->shown.begin(), windows->shown.end()), c.shown) << c.code;
    }
    for (const auto& [model, supportShown] : {std::pair{30, false}, std::pair{265, true}}) {
        KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setDeviceNum(model);
        home->menuView()->setUILanage();
        EXPECT_EQ(!home->menuView()->supportBtn()->isHidden(), supportShown) << model;
        EXPECT_EQ(home->menuView()->topTraint(), supportShown ? 44 : 0);
    }

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget* window = home->homeWindow();
    home->rightButtonAction(home->maxBtn());
    EXPECT_TRUE(home->isMax());
    home->rightButtonAction(home->maxBtn());
    EXPECT_EQ(window->size(), QSize(qRound(screen.width() * 0.8), qRound(screen.height() * 0.7)));
    EXPECT_EQ(window->geometry().center(), screen.center());

    // The firmware update window opens only with the firmware check's reply.
    NotificationCenter::defaultCenter().post("UpgradeFirmwareNotification");
    EXPECT_FALSE(home->updatetWindow()->isVisible());
    home->setOtaDic({{"version", "1.2"}, {"url", server.baseUrl() + "/firmware.bin"}});
    NotificationCenter::defaultCenter().post("UpgradeFirmwareNotification");
    EXPECT_TRUE(home->updatetWindow()->isVisible());
    EXPECT_EQ(home->updatetWindow()->url(), server.baseUrl() + "/firmware.bin");
}

// The firmware check asks the firmware service about the connected mouse. Only a reply that describes an
// update shows the page's upgrade entry and opens the update window with it; "no update", a reply without a
// description and a failing service change nothing.
TEST_F(HomeWindowTest, TheFirmwareCheckOffersOnlyADescribedUpdate) {
    setServiceSetting("firmware/base_url", server.baseUrl());
    server.page("/SorvelCommon/", recordingPage("<p id='page'>noDevice</p>",
                                                "var showFirmwareUpgrade = record('showFirmwareUpgrade');"));
    KXMouseInfoItem* mouse = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
    mouse->setDeviceNum(901);
    mouse->setSoftwareVersion("1.0.3");
    HomeViewController* home = openHome();
    QWebEnginePage* page = home->webView()->webView()->page();
    ASSERT_TRUE(waitForJs(page, "typeof showFirmwareUpgrade === 'function'", 15000));
    const auto offered = [&] {
        return evaluateJs(page, "window.calls.indexOf('showFirmwareUpgrade:true') >= 0").toBool();
    };

    const QString path = "/api-product/firmwareManagement/compareVersion";
    const QByteArray update =
        QJsonDocument(QJsonObject{{"datas", QJsonObject{{"version", "1.2"},
                                                        {"url", server.baseUrl() + "/firmware.bin"}}}})
            .toJson();
    struct Case {
        const char* name;
        ScriptedHttpReply reply;
        bool offers;
    };
    const Case cases[] = {
        {"no update", ScriptedHttpReply::json(R"({"code":200,"datas":"已是最新版本"})"), false},
        {"no description", ScriptedHttpReply::json(R"({"code":200,"datas":[]})"), false},
        {"failing service", ScriptedHttpReply::text("down", "text/plain", 500), false},
        {"an update", ScriptedHttpReply::json(update), true},
    };
    for (const Case& c : cases) {
        server.file(path, c.reply);
        const int before = server.requestCount(path);
        home->checkUpdate();
        ASSERT_TRUE(waitUntil([&] { return server.requestCount(path) == before + 1; }, 15000)) << c.name;
        // The page may fetch something of its own meanwhile: take the check's own request.
        const auto& requests = server.requests();
        const auto check =
            std::find_if(requests.rbegin(), requests.rend(),
                         [&](const RecordedHttpRequest& request) { return request.path() == path; });
        const QMap<QString, QString> query = check->queryFields();
        EXPECT_EQ(query.value("model"), "901") << c.name;
        EXPECT_EQ(query.value("firmwareVersion"), "1.0.3") << c.name;
        if (!c.offers) {
            QTest::qWait(300);
            EXPECT_TRUE(home->otaDic().isEmpty()) << c.name;
            EXPECT_FALSE(home->updatetWindow()->isVisible()) << c.name;
            EXPECT_FALSE(offered()) << c.name;
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return home->updatetWindow()->isVisible(); }, 15000));
        EXPECT_EQ(home->otaDic().value("version"), "1.2");
        EXPECT_EQ(home->updatetWindow()->url(), server.baseUrl() + "/firmware.bin");
        EXPECT_TRUE(waitUntil(offered, 15000));
    }
}

// Drags in other applications ask the panel once, 0.5 s after the last drag; switching selection translation
// on twice keeps one watch, switching it off stops the watch, hides the panel and drops a pending request.
TEST_F(HomeWindowTest, SelectionGestureTiming) {
    auto& input = Seam<GlobalInput>::install(std::make_unique<FakeGlobalInput>());
    LanguageManger::sharedLanguageManger()->setTransOpen(true);
    auto& clock = Seam<Scheduler>::install(std::make_unique<VirtualScheduler>());
    HomeViewController* home = openHome();
    NotificationCenter::defaultCenter().post("WordEnableNotification");
    EXPECT_TRUE(home->globalMonitorInstalled());
    EXPECT_EQ(input.monitorCount(), 1);

    input.send(InputEventType::LeftMouseDown);
    input.send(InputEventType::LeftMouseDragged);
    clock.advance(200);
    input.send(InputEventType::LeftMouseDragged);
    clock.advance(499);
    EXPECT_EQ(panel->translations, 0);
    clock.advance(1);
    EXPECT_EQ(panel->translations, 1);
    input.send(InputEventType::LeftMouseDown);  // a press alone asks for nothing
    clock.advance(2000);
    EXPECT_EQ(panel->translations, 1);

    input.send(InputEventType::LeftMouseDragged);
    LanguageManger::sharedLanguageManger()->setTransOpen(false);
    NotificationCenter::defaultCenter().post("WordEnableNotification");
    clock.advance(1000);
    EXPECT_EQ(panel->translations, 1);
    EXPECT_EQ(panel->hides, 1);
    EXPECT_EQ(input.monitorCount(), 0);
    EXPECT_FALSE(home->globalMonitorInstalled());
}

// Real drags through the X server's test extension: two drags in another application 0.2 s apart give one
// request; a drag over the home window itself gives none.
TEST_F(HomeWindowTest, SelectionGestureWithRealDrags) {
    Seam<GlobalInput>::install(std::make_unique<XInputGlobalInput>());
    LanguageManger::sharedLanguageManger()->setTransOpen(true);
    HomeViewController* home = openHome();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(home->homeWindow()));
    // Each run of drags is one xdotool command chain, so the machine's load cannot stretch the pauses between
    // its steps past the gesture's 0.5 s.
    const auto xdotool = [](const QStringList& arguments) {
        QProcess process;
        process.start("xdotool", arguments);
        ASSERT_TRUE(process.waitForFinished(10000));
        ASSERT_EQ(process.exitCode(), 0) << qPrintable(arguments.join(' '));
    };
    const auto drag = [](int x, int y) {
        QStringList steps{"mousemove", QString::number(x), QString::number(y), "mousedown", "1"};
        for (int step = 0; step < 4; ++step) {
            steps << "mousemove_relative"
                  << "--"
                  << "5"
                  << "3";
        }
        return steps << "mouseup"
                     << "1";
    };
    const QRect window = home->homeWindow()->frameGeometry();
    const QPoint outside(window.right() + 40, window.bottom() + 40);
    xdotool(drag(outside.x(), outside.y()) + QStringList{"sleep", "0.2"} + drag(outside.x(), outside.y()));
    ASSERT_TRUE(waitUntil([&] { return panel->translations == 1; }, 5000));
    QTest::qWait(1000);
    EXPECT_EQ(panel->translations, 1);

    xdotool(drag(window.center().x(), window.center().y() + 100));
    QTest::qWait(1200);
    EXPECT_EQ(panel->translations, 1) << "a drag over our own window asks for nothing";
}

// Pasted text in the visible AI page is submitted with Return 0.5 s later: a press and its release to the
// view. Nothing is sent for an empty message or while the device page is in front.
TEST_F(HomeWindowTest, ReturnKeyForTheAiPage) {
    useModels();
    server.page(
        "/ai/Alpha.html",
        recordingPage(
            "<input id='box' autofocus>",
            "document.addEventListener('keydown', function(e) { window.calls.push('down:' + e.key); });"
            "document.addEventListener('keyup', function(e) { window.calls.push('up:' + e.key); });"));
    HomeViewController* home = openHome();
    QWidget* window = home->homeWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    connectMouse("SN-1", 901);

    NotificationCenter::defaultCenter().post("EvaluateJavaScriptNotification", {{"message", "hello"}});
    home->buttonAction(home->tabButton(241));
    ASSERT_TRUE(waitUntil([&] { return !home->aiWebView()->isHidden(); }, 15000));
    QWebEnginePage* page = home->aiWebView()->webView()->page();
    ASSERT_TRUE(waitForJs(page, "document.readyState === 'complete'"));
    QTest::qWait(700);
    EXPECT_EQ(evaluateJs(page, "window.calls.join(',')").toString(), "")
        << "sent while the device page was shown";

    home->aiWebView()->webView()->setFocus();
    NotificationCenter::defaultCenter().post("EvaluateJavaScriptNotification", {{"message", ""}});
    NotificationCenter::defaultCenter().post("EvaluateJavaScriptNotification", {{"message", "hello"}});
    ASSERT_TRUE(waitForJs(page, "window.calls.length >= 2"));
    QTest::qWait(300);
    EXPECT_EQ(evaluateJs(page, "window.calls.join(',')").toString(), "down:Enter,up:Enter");
}

}  // namespace
}  // namespace sorvel::test
