// Writes what the home window looks like to <build>/tests/screenshots/ for a person to look at: the device
// page of a loopback test server with its tabs, and the local page shown when no web host is configured.
#include "shell/x11/WebTestSupport.h"

#include "device/DeviceConfigManger.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "platform/NotificationCenter.h"
#include "platform/Seam.h"
#include "shell/home/HomeViewController.h"
#include "shell/home/HomeWindow.h"
#include "shell/services/AppDelegate.h"
#include "shell/web/HomeWebView.h"
#include "shell/web/MakerWebHost.h"
#include "support/ServiceSettingOverride.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>
#include <QWebEngineView>

namespace sorvel::test {
namespace {

// Served at /SorvelH5/. On load it posts an app/appSetting request through the CefViewQuery
// handler; gotReply writes the request name and reply length into #bridge, and the test waits for
// that before capturing. #lang stays "?" unless setLang is called.
const QByteArray kDevicePage = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
body{font-family:sans-serif;margin:0;background:#f6f7f9;color:#333}
.card{margin:32px;padding:24px;background:#fff;border-radius:12px;box-shadow:0 1px 4px rgba(0,0,0,.1)}
h1{font-size:22px;margin:0 0 8px} .row{display:flex;justify-content:space-between;padding:10px 0;border-top:1px solid #eee}
</style><script>
var lang = '?';
function setLang(code) { lang = code; document.getElementById('lang').textContent = code; }
function gotReply(envelope) { document.getElementById('bridge').textContent = envelope.request + ': ' + envelope.data.length + ' characters'; }
window.webkit.messageHandlers.CefViewQuery.postMessage({request: 'app/appSetting', onSuccess: 'gotReply'});
</script></head><body><div class="card"><h1 id="page">Voice mouse</h1>
<div class="row"><span>Page language</span><span id="lang">?</span></div>
<div class="row"><span>Bridge reply</span><span id="bridge">waiting</span></div>
<div class="row"><span>DPI</span><span>1600</span></div></div></body></html>)";

void writeScreenshot(QWidget* window, const QString& name) {
    // grabWindow reads back what the screen shows, so without this pause the picture could miss
    // the latest drawing.
    QTest::qWait(500);  // the compositor's last frame
    const QPixmap picture = window->screen()->grabWindow(window->winId());
    ASSERT_FALSE(picture.isNull());
    // Inside a void function, ASSERT returns early, so a failed save stops the test at this
    // screenshot.
    ASSERT_TRUE(picture.save(screenshotFolder() + "/" + name));
}

TEST(HomeWindowScreenshots, DevicePageAndNotConfiguredPage) {
    TestPageServer server;
    server.page("/SorvelH5/", kDevicePage);
    server.page("/SorvelCommon/", "<html><body>no device</body></html>");
    // Points the web host at the loopback server, which then serves both the device page and the
    // no-device page.
    setServiceSetting(MakerWebHost::kSettingKey, server.baseUrl());
    DeviceConfigManger::sharedDeviceConfigManger()->getAllConfigDatas();

    QWidget* window = AppDelegate::shared()->homeWc()->window();
    HomeViewController* home = fillHomeWindow(window);
    window->show();
    // Setting a serial and model number and then posting RefreshViewNotification makes the window
    // switch to the device page.
    KXMouseInfoItem* mouse = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
    mouse->setSn("SN-SCREENSHOT");
    mouse->setDeviceNum(265);
    NotificationCenter::defaultCenter().post("RefreshViewNotification");
    QWebEnginePage* page = home->webView()->webView()->page();
    // The page's bridge request has been answered once #bridge no longer reads "waiting".
    ASSERT_TRUE(waitForJs(page, "document.getElementById('bridge').textContent !== 'waiting'"));
    writeScreenshot(window, "home-device-page.png");

    // Without the host setting and after a restart, the window shows its local page, and #title
    // appearing marks that page as loaded.
    clearServiceSetting(MakerWebHost::kSettingKey);
    TestEnvironment::restartProgram();
    window = AppDelegate::shared()->homeWc()->window();
    home = fillHomeWindow(window);
    window->show();
    ASSERT_TRUE(waitForJs(home->webView()->webView()->page(), "document.getElementById('title') !== null"));
    writeScreenshot(window, "home-not-configured.png");
}

// The home window with its menu open, in English and in German (home-menu-en.png, home-menu-de.png).
TEST(HomeWindowScreenshots, MenuInEnglishAndGerman) {
    for (const QString code : {"en", "de"}) {
        LanguageManger* settings = LanguageManger::sharedLanguageManger();
        // Tries each row until the code matches; if no row gives the code, the loop runs out and
        // the ASSERT after it fails.
        for (uint row = 0; row < LanguageManger::kUiLanguageCount && settings->readUILanguageCode() != code;
             ++row) {
            settings->setUiLanguageIndex(row);
        }
        ASSERT_EQ(settings->readUILanguageCode(), code);
        // Restarts the program so the window is rebuilt in the chosen language.
        TestEnvironment::restartProgram();
        QWidget* window = AppDelegate::shared()->homeWc()->window();
        HomeViewController* home = fillHomeWindow(window);
        window->show();
        ASSERT_TRUE(
            waitForJs(home->webView()->webView()->page(), "document.getElementById('title') !== null"));
        // This is the same call the settings button makes, and it opens the menu so the menu
        // appears in the screenshot.
        home->rightButtonAction(home->settingBtn());
        writeScreenshot(window, "home-menu-" + code + ".png");
    }
}

}  // namespace
}  // namespace sorvel::test
