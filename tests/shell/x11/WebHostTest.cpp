// The web view hosts in a real web engine against loopback test pages: the bridge round trip, the origin and
// main-frame rule, the page functions after a load, the local page, and the AI page's files and windows.
#include "shell/x11/WebTestSupport.h"

#include "fakes/FakeFileChooser.h"
#include "fakes/FakeOpenPanel.h"
#include "fakes/RecordingUrlOpener.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "shell/web/AiFileDownloader.h"
#include "shell/web/AppSettingWebView.h"
#include "shell/web/HomeWebView.h"
#include "shell/web/MakerWebHost.h"
#include "shell/web/OtherAiWebView.h"
#include "support/ServiceSettingOverride.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

namespace sorvel::test {
namespace {

class WebHostTest : public testing::Test {
  protected:
    void SetUp() override {
        setServiceSetting(MakerWebHost::kSettingKey, server.baseUrl());
        openPanel = &Seam<OpenPanel>::install(std::make_unique<FakeOpenPanel>());
        savePanel = &Seam<SavePanel>::install(std::make_unique<AnsweringSavePanel>());
        savePanel->answer = TestEnvironment::home() + "/saved";
        Seam<FileChooser>::install(std::make_unique<FakeFileChooser>());
        urlOpener = &Seam<UrlOpener>::install(std::make_unique<RecordingUrlOpener>());
        log::setSinkForTesting([this](const QString& line) { logLines.append(line); });
    }
    void TearDown() override {
        log::setSinkForTesting(nullptr);
        clearServiceSetting(MakerWebHost::kSettingKey);
    }

    bool logged(const QString& text) const {
        return std::any_of(logLines.begin(), logLines.end(),
                           [&](const QString& line) { return line.contains(text); });
    }

    TestPageServer server;
    FakeOpenPanel* openPanel = nullptr;
    AnsweringSavePanel* savePanel = nullptr;
    RecordingUrlOpener* urlOpener = nullptr;
    QStringList logLines;
};

// A request posted while the page's script first runs (before the channel is ready) comes back to the named
// page function with the bridge's envelope; a request that waits for the user (the file dialog) comes back
// once the user has chosen.
TEST_F(WebHostTest, BridgeRoundTripFromThePageAndBack) {
    server.page("/SorvelH5/", recordingPage("<p>device</p>",
                                            "window.webkit.messageHandlers.CefViewQuery.postMessage("
                                            "{request: 'device/checkDeStatus', onSuccess: 'gotReply'});"));
    auto* host = new AppSettingWebView();
    std::unique_ptr<AppSettingWebView> owner(host);
    host->webView()->load(QUrl(server.baseUrl() + "/SorvelH5/#/device"));
    QWebEnginePage* page = host->webView()->page();

    ASSERT_TRUE(waitForJs(page, "window.calls.length === 1"));
    const auto reply = [&](int index) {
        return QJsonDocument::fromJson(
                   evaluateJs(page, QStringLiteral("window.calls[%1].substring(9)").arg(index))
                       .toString()
                       .toUtf8())
            .object();
    };
    EXPECT_EQ(reply(0), QJsonObject({{"message", QStringLiteral("获取成功")},
                                     {"code", 0},
                                     {"data", "{}"},
                                     {"request", "device/checkDeStatus"}}));

    evaluateJs(page,
               "window.webkit.messageHandlers.CefViewQuery.postMessage("
               "{request: 'operation/openDialog', onSuccess: 'gotReply'}); true");
    ASSERT_TRUE(waitUntil([&] { return bool(openPanel->pending); }));
    EXPECT_EQ(evaluateJs(page, "window.calls.length").toInt(), 1) << "no reply before the user answered";
    openPanel->pick("/tmp/chosen");
    ASSERT_TRUE(waitForJs(page, "window.calls.length === 2"));
    EXPECT_EQ(reply(1).value("data").toString(), "{\"path\":\"file:///tmp/chosen\"}");
    EXPECT_TRUE(logged("body==="));
}

// Only the main frame of a page of the configured host reaches the bridge: a page of another origin, and a
// sub-frame of either origin inside the host's page, get nothing; a refused function name calls nothing.
TEST_F(WebHostTest, OnlyTheMainFrameOfTheMakersHostReachesTheBridge) {
    TestPageServer other;
    // A frame tells its parent whether it found the handler (and posts to it when it did).
    const QByteArray frame =
        "var found = !!(window.webkit && window.webkit.messageHandlers);"
        "if (found) window.webkit.messageHandlers.CefViewQuery.postMessage("
        "{request: 'device/checkDeStatus', onSuccess: 'gotReply'});"
        "parent.postMessage(found ? 'handler' : 'no handler', '*');";
    other.page("/frame.html", recordingPage("<p>frame</p>", frame));
    server.page("/frame.html", recordingPage("<p>frame</p>", frame));
    other.page("/page.html", recordingPage("<p>other</p>",
                                           "window.webkit.messageHandlers.CefViewQuery.postMessage("
                                           "{request: 'device/checkDeStatus', onSuccess: 'gotReply'});"));
    server.page("/SorvelH5/",
                recordingPage("<iframe src='" + other.baseUrl().toUtf8() +
                                  "/frame.html'></iframe>"
                                  "<iframe src='/frame.html'></iframe>",
                              "window.frameReports = []; window.addEventListener('message', function(e) {"
                              "window.frameReports.push(e.data); });"
                              "window.webkit.messageHandlers.CefViewQuery.postMessage("
                              "{request: 'device/checkDeStatus', onSuccess: 'alert(1)//'});"
                              "window.webkit.messageHandlers.CefViewQuery.postMessage("
                              "{request: 'device/checkDeStatus', onSuccess: 'gotReply'});"));

    std::unique_ptr<AppSettingWebView> foreign(new AppSettingWebView());
    foreign->webView()->load(QUrl(other.baseUrl() + "/page.html"));
    std::unique_ptr<AppSettingWebView> maker(new AppSettingWebView());
    maker->webView()->load(QUrl(server.baseUrl() + "/SorvelH5/#/device"));
    QWebEnginePage* makerPage = maker->webView()->page();

    ASSERT_TRUE(waitForJs(makerPage, "window.calls.length === 1 && window.frameReports.length === 2"));
    ASSERT_TRUE(waitUntil([&] { return logged("a bridge request from a page of " + other.baseUrl()); }));
    QTest::qWait(1000);  // time for any stray reply to arrive
    EXPECT_EQ(evaluateJs(makerPage, "window.frameReports.join(',')").toString(), "no handler,no handler");
    EXPECT_EQ(evaluateJs(makerPage, "window.calls.length").toInt(), 1) << "the refused name got no reply";
    EXPECT_EQ(evaluateJs(foreign->webView()->page(), "window.calls.length").toInt(), 0);
}

// After every finished load the page learns its language, and a model-272 mouse also hides the DPI entry, in
// that order.
TEST_F(WebHostTest, PageFunctionsAfterEveryLoad) {
    server.page("/SorvelH5/", recordingPage("<p>device</p>"));
    struct Case {
        qint64 model;
        const char* calls;
    };
    for (const Case& c : {Case{272, "setLang:en,hiddenDpi:true"}, Case{265, "setLang:en"}}) {
        SCOPED_TRACE(c.model);
        KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setDeviceNum(c.model);
        HomeWebView* home = HomeWebView::sharedHomeWebView();
        // A query of its own for each load, so that the previous page is never taken for this one.
        const QString search = QStringLiteral("?model=%1").arg(c.model);
        home->loadPath("/SorvelH5/" + search + "#/device");
        QWebEnginePage* page = home->webView()->page();
        ASSERT_TRUE(waitForJs(page, "location.search === '" + search + "' && window.calls.length >= 1"));
        waitForJs(page, QStringLiteral("window.calls.join(',') === '%1'").arg(c.calls), 15000);
        QTest::qWait(300);  // nothing more follows
        EXPECT_EQ(evaluateJs(page, "window.calls.join(',')").toString(), c.calls);
    }
}

// Without a configured host, and when the host's page cannot be loaded, the home view shows the local page
// that says so (and never calls into it).
TEST_F(WebHostTest, LocalPageWhenTheHostIsMissingOrFails) {
    struct Case {
        const char* hostSetting;
        const char* title;
    };
    TestPageServer dead;
    const QString deadUrl = dead.baseUrl();
    for (const Case& c :
         {Case{"", "未设置设备页面的网页地址"}, Case{"ftp://example.invalid", "未设置设备页面的网页地址"},
          Case{"http://127.0.0.1:1", "设备页面无法加载"}}) {
        SCOPED_TRACE(c.hostSetting);
        setServiceSetting(MakerWebHost::kSettingKey, c.hostSetting);
        TestEnvironment::restartProgram();
        HomeWebView* home = HomeWebView::sharedHomeWebView();
        const bool shown = waitUntil(
            [&] {
                return evaluateJs(home->webView()->page(), "document.title").toString() ==
                       XRLLocalizedString::xrlAppLocalizedString(c.title);
            },
            15000);
        ASSERT_TRUE(shown) << evaluateJs(home->webView()->page(), "document.title").toString().toStdString()
                           << " " << home->webView()->url().toString().left(100).toStdString();
        EXPECT_TRUE(home->showsLocalPage());
    }
    // A 404 from the host also counts as a page that cannot be loaded.
    setServiceSetting(MakerWebHost::kSettingKey, server.baseUrl());
    TestEnvironment::restartProgram();
    HomeWebView* home = HomeWebView::sharedHomeWebView();
    ASSERT_TRUE(waitUntil([&] { return home->showsLocalPage(); }, 15000));
}

class AiPageTest : public WebHostTest {
  protected:
    void SetUp() override {
        WebHostTest::SetUp();
        ai = std::make_unique<OtherAiWebView>();
        spy = std::make_unique<QSignalSpy>(ai->downloader(), &AiFileDownloader::finished);
    }
    void openPage(const QByteArray& body, const QByteArray& script = {}) {
        server.page("/ai/page.html", recordingPage(body, script));
        // A query of its own for every load, so that the old page is never taken for the new one.
        const QString search = QStringLiteral("?load=%1").arg(++loads);
        ai->webView()->load(QUrl(server.baseUrl() + "/ai/page.html" + search));
        ASSERT_TRUE(waitForJs(ai->webView()->page(),
                              "location.search === '" + search + "' && document.readyState === 'complete'"));
    }
    std::unique_ptr<OtherAiWebView> ai;
    std::unique_ptr<QSignalSpy> spy;
    int loads = 0;
};

// A link to a file is saved through the save dialog and still navigated to; a type the rules do not allow, an
// empty reply and a failed fetch write nothing and show no dialog.
TEST_F(AiPageTest, DownloadsOfLinkedFiles) {
    ScriptedHttpReply pdf = ScriptedHttpReply::text("%PDF-1.4 test", "application/pdf");
    server.file("/files/report.pdf", pdf);
    ScriptedHttpReply script = ScriptedHttpReply::text("#!/bin/sh\necho hi\n", "application/pdf");
    script.headers.append({QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"run.sh\"")});
    server.file("/files/run.pdf", script);
    server.file("/files/empty.pdf", ScriptedHttpReply::text("", "application/pdf"));

    struct Case {
        const char* path;
        const char* savedAs;  // nullptr: nothing saved
        QStringList asked;
    };
    for (const Case& c :
         {Case{"/files/report.pdf?sig=abc", "pdf", {"pdf"}}, Case{"/files/run.pdf", nullptr, {}},
          Case{"/files/empty.pdf", nullptr, {}}, Case{"/files/missing.pdf", nullptr, {}}}) {
        SCOPED_TRACE(c.path);
        savePanel->offered.clear();
        spy->clear();
        QDir(TestEnvironment::home()).remove("saved.pdf");
        openPage("<a id='file' href='" + QByteArray(c.path) + "'>file</a>");
        const QString path = QString::fromLatin1(c.path).section('?', 0, 0);
        const int before = server.requestCount(path);
        evaluateJs(ai->webView()->page(), "document.getElementById('file').click(); true");
        ASSERT_TRUE(waitUntil([&] { return spy->count() == 1; }, 15000));
        EXPECT_EQ(savePanel->offered, c.asked);
        if (c.savedAs) {
            EXPECT_EQ(spy->at(0).at(1).toString(), TestEnvironment::home() + "/saved.pdf");
            EXPECT_EQ(readFile(TestEnvironment::home() + "/saved.pdf", "<missing>"), "%PDF-1.4 test");
            // The page itself also went to the address (the engine fetched it a second time).
            EXPECT_TRUE(waitUntil([&] { return server.requestCount(path) == before + 2; }, 15000));
        } else {
            EXPECT_TRUE(spy->at(0).at(1).toString().isEmpty());
            EXPECT_FALSE(QFile::exists(TestEnvironment::home() + "/saved.pdf"));
        }
    }
}

// A blob address is read inside the page and comes back as a data address: saved with the type table's
// extension, the page stays where it is.
TEST_F(AiPageTest, BlobRoundTrip) {
    openPage("<p>ai</p>",
             "function saveBlob() { var blob = new Blob(['hello blob'], "
             "{type: 'application/octet-stream'}); location.href = URL.createObjectURL(blob); }");
    evaluateJs(ai->webView()->page(), "saveBlob(); true");
    ASSERT_TRUE(waitUntil([&] { return spy->count() == 1; }, 15000));
    EXPECT_EQ(savePanel->offered, QStringList({"xlsx"}));
    EXPECT_EQ(readFile(TestEnvironment::home() + "/saved.xlsx", "<missing>"), "hello blob");
    EXPECT_TRUE(ai->webView()->url().path().endsWith("/ai/page.html"));
    // Any text a page posts under "PlaySound" is a file address only when it is http(s) or data.
    spy->clear();
    evaluateJs(ai->webView()->page(),
               "window.webkit.messageHandlers.PlaySound.postMessage('file:///etc/passwd');"
               "true");
    ASSERT_TRUE(waitUntil([&] { return spy->count() == 1; }));
    EXPECT_TRUE(spy->at(0).at(1).toString().isEmpty());
}

// A page that opens a window, or a link with a new-window target, loads in the same view; the AI page has the
// "PlaySound" handler and never the maker's bridge, even on the maker's own host.
TEST_F(AiPageTest, NewWindowsStayInTheViewAndNoBridge) {
    server.page("/ai/second.html", recordingPage("<p>second</p>"));
    server.page("/ai/third.html", recordingPage("<p>third</p>"));
    openPage("<a id='blank' target='_blank' href='/ai/third.html'>third</a>");
    QWebEnginePage* page = ai->webView()->page();
    EXPECT_EQ(evaluateJs(page, "typeof window.webkit.messageHandlers.CefViewQuery").toString(), "undefined");
    EXPECT_EQ(evaluateJs(page, "typeof window.webkit.messageHandlers.PlaySound.postMessage").toString(),
              "function");

    evaluateJs(page, "window.open('/ai/second.html'); true");
    ASSERT_TRUE(waitUntil([&] { return ai->webView()->url().path() == "/ai/second.html"; }, 15000));
    openPage("<a id='blank' target='_blank' href='/ai/third.html'>third</a>");
    evaluateJs(page, "document.getElementById('blank').click(); true");
    ASSERT_TRUE(waitUntil([&] { return ai->webView()->url().path() == "/ai/third.html"; }, 15000));
    EXPECT_TRUE(logged("createWebViewWithConfiguration"));
}

}  // namespace
}  // namespace sorvel::test
