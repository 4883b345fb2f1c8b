// The home window's cold start: from creating the window to the first answer of the script bridge in its
// page (window, title bar, tabs, page view with its shim, relay and web channel, the request, the bridge's
// envelope back to the page's callback), against a bare web view that loads the same loopback page until it
// has finished loading, in the same run. Each benchmark reports the median and the 95th percentile of its
// runs in milliseconds.
#include "BenchSupport.h"
#include "platform/Log.h"
#include "platform/SavePanel.h"
#include "platform/Seam.h"
#include "shell/home/HomeViewController.h"
#include "shell/home/HomeWindow.h"
#include "shell/home/SecondaryWindows.h"
#include "shell/home/TranslationPanelHook.h"
#include "shell/web/HomeWebView.h"
#include "shell/web/MakerWebHost.h"
#include "shell/x11/WebTestSupport.h"
#include "support/ServiceSettingOverride.h"
#include "support/TestEnvironment.h"
#include "support/XvfbServer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWebEngineView>

#include <cstdlib>
#include <memory>

using namespace sorvel;

namespace {

test::TestPageServer* server = nullptr;

// The page asks the bridge for the device state while its script first runs, as the maker's pages do, and
// marks the answer in its title, which the view reports without being asked.
const QByteArray kPage =
    "<!DOCTYPE html><html><head><meta charset='utf-8'><title>waiting</title><script>"
    "function gotReply(envelope) { document.title = 'replied'; }"
    "if (window.webkit) window.webkit.messageHandlers.CefViewQuery.postMessage("
    "{request: 'device/checkDeStatus', onSuccess: 'gotReply'});"
    "</script></head><body><p>device</p></body></html>";

using bench::Samples;
using bench::spinUntil;

// The home window's other windows and the selection panel are not part of the start.
class NoSecondaryWindows : public SecondaryWindows {
  public:
    void showWindow(Kind) override {}
};
class NoTranslationPanel : public TranslationPanelHook {
  public:
    void selectionTranslate() override {}
    void hidden() override {}
};

// Loads the no-device page into `view` and runs the event loop until the load has finished; false when it
// has not after `timeoutMs`.
bool loadPage(QWebEngineView& view, int timeoutMs = 30000) {
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
    view.load(QUrl(server->baseUrl() + HomeWebView::kNoDevicePath));
    return spinUntil([&] { return loaded; }, timeoutMs);
}

// The reference: a bare view, shown, loading the page until the load has finished.
void BareViewLoad(benchmark::State& state) {
    Samples samples;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto view = std::make_unique<QWebEngineView>();
        view->resize(1024, 560);
        view->show();
        if (!loadPage(*view)) {
            state.SkipWithError("the bare view did not load the page");
            break;
        }
        samples.record(state, timer.nsecsElapsed());
    }
    samples.report(state);
}
BENCHMARK(BareViewLoad)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// The home window as the program opens it when no mouse is connected (the no-device page), until the page's
// callback has the bridge's answer.
void HomeWindowFirstBridgeReply(benchmark::State& state) {
    Samples samples;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto window = std::make_unique<QWidget>();
        HomeViewController* home = fillHomeWindow(window.get());
        window->show();
        bool replied = false;
        QObject::connect(
            home->webView()->webView(), &QWebEngineView::titleChanged,
            [&](const QString& title) { replied = replied || title == QLatin1String("replied"); });
        if (!spinUntil([&] { return replied; })) {
            state.SkipWithError("the home page got no answer from the bridge");
            break;
        }
        samples.record(state, timer.nsecsElapsed());
    }
    samples.report(state);
}
BENCHMARK(HomeWindowFirstBridgeReply)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // A private X server, as the program runs on one; the engine without GPU and, as root, without sandbox.
    const std::unique_ptr<test::XvfbServer> xvfb = test::startDisplayForThisProcess();
    if (!xvfb) {
        return 1;
    }
    test::TestEnvironment::withoutSessionBus();
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-dev-shm-usage", 1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    test::TestEnvironment::beginTest();
    Seam<SecondaryWindows>::install(std::make_unique<NoSecondaryWindows>());
    Seam<TranslationPanelHook>::install(std::make_unique<NoTranslationPanel>());
    auto pages = std::make_unique<test::TestPageServer>();
    server = pages.get();
    server->page("/SorvelCommon/", kPage);
    server->page("/SorvelH5/", kPage);
    test::setServiceSetting(MakerWebHost::kSettingKey, server->baseUrl());
    log::setSinkForTesting([](const QString&) {});  // the program's log lines would hide the figures

    // The engine's own start (its processes, its profile) belongs to neither side: one load before the
    // figures.
    {
        QWebEngineView warmUp;
        loadPage(warmUp, 60000);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    log::setSinkForTesting(nullptr);
    pages.reset();
    test::TestEnvironment::endTest();
    return 0;
}
