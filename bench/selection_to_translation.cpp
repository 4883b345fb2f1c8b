// From the end of a selection drag in another program to the translation on screen in the panel, with a
// loopback translation service that answers at once, beside the bare HTTP round trip to that service that the
// path cannot avoid. Everything is real: a private X server, a drag through the X server's test extension
// over a word in another X client, the PRIMARY selection, the panel and its HTTP client.
//
// The selection gesture waits a fixed 0.5 s after the last drag movement before it reads the selection; the
// figure of the path ("after_wait") is the time from the end of that wait to the translation's first paint,
// and "from_release" is the whole time from the release of the button, wait included. Each benchmark reports
// the median and the 95th percentile of its runs in milliseconds. A second reference reads the selected word
// from the other program, which the path also cannot avoid.
#include "BenchSupport.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "platform/linux/QtClipboard.h"
#include "platform/linux/X11FrontWindow.h"
#include "platform/linux/X11PrimarySelection.h"
#include "platform/linux/XInputGlobalInput.h"
#include "servers/BaiduTranslatePeer.h"
#include "support/PasteTargetProcess.h"
#include "support/SelectionText.h"
#include "support/ServiceSettingOverride.h"
#include "support/TestEnvironment.h"
#include "support/XvfbServer.h"
#include "translate/events/MMEventMonitor.h"
#include "translate/events/SelectionGesture.h"
#include "translate/panel/TranslateViewController.h"
#include "translate/panel/TranslateWindow.h"
#include "translate/panel/TranslateWindowController.h"
#include "translate/widgets/NormalResultView.h"
#include "translate/widgets/ResultView.h"
#include "translate/widgets/TextView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTextDocument>
#include <QTimer>
#include <QUrlQuery>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

using namespace sorvel;
using test::BaiduTranslatePeer;

namespace {

const QString kAppId = "20240101000000001";
const QString kSecret = "loopback-secret";
constexpr const char* kWord = "lantern";

BaiduTranslatePeer* peer = nullptr;

using bench::Samples;
using bench::spinUntil;

// The reference: the same signed form POST that the panel's engine sends, on one shared network manager
// (the program keeps one too), until the whole answer has arrived.
void BareHttpRoundTrip(benchmark::State& state) {
    QNetworkAccessManager network;
    const QString salt = "777";
    const QString sign =
        QCryptographicHash::hash((kAppId + kWord + salt + kSecret).toUtf8(), QCryptographicHash::Md5).toHex();
    QUrlQuery form;
    for (const auto& [name, value] : {std::pair<QString, QString>{"q", kWord},
                                      {"from", "auto"},
                                      {"to", "zh"},
                                      {"appid", kAppId},
                                      {"salt", salt},
                                      {"sign", sign}}) {
        form.addQueryItem(name, value);
    }
    const QByteArray body = form.toString(QUrl::FullyEncoded).toUtf8();
    QNetworkRequest request(QUrl(peer->baseUrl() + "/api/trans/vip/translate"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    Samples samples;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QNetworkReply> reply(network.post(request, body));
        QByteArray answer;
        QObject::connect(reply.get(), &QNetworkReply::finished, [&] { answer = reply->readAll(); });
        if (!spinUntil([&] { return reply->isFinished(); }) || !answer.contains("trans_result")) {
            state.SkipWithError("the loopback service did not answer");
            break;
        }
        samples.record(state, timer.nsecsElapsed());
    }
    samples.report(state);
}
BENCHMARK(BareHttpRoundTrip)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// The drag of a user over the word in the helper's field at (50, 50), 400 x 40: press before the word, move
// in relative steps (an absolute move warps the pointer, which is no drag), release after it.
std::unique_ptr<QProcess> startDrag() {
    auto process = std::make_unique<QProcess>();
    QStringList chain = QStringLiteral("mousemove 52 70 mousedown 1 sleep 0.05").split(' ');
    for (int step = 0; step < 4; ++step) {
        chain += QStringLiteral("mousemove_relative 62 0 sleep 0.03").split(' ');
    }
    chain += QStringLiteral("mouseup 1").split(' ');
    process->start("xdotool", chain);
    return process;
}

// The other program: a text field holding the word. The helper ends by itself after a minute, so each run of
// a benchmark starts its own.
std::unique_ptr<test::PasteTargetProcess> startOtherProgram() {
    auto source = std::make_unique<test::PasteTargetProcess>();
    if (!source->waitUntilReady()) {
        return nullptr;
    }
    QProcess typing;
    typing.start("xdotool", {"type", kWord});
    if (!source->waitForText(kWord)) {
        return nullptr;
    }
    typing.waitForFinished(5000);
    return source;
}

// A second reference: reading the selected word from the other program that owns PRIMARY, which the path
// does once after the wait.
void BarePrimarySelectionRead(benchmark::State& state) {
    const std::unique_ptr<test::PasteTargetProcess> source = startOtherProgram();
    const std::unique_ptr<QProcess> drag = source ? startDrag() : nullptr;
    if (!drag || !spinUntil([&] {
            return drag->state() == QProcess::NotRunning && test::selectionTextNow() == QLatin1String(kWord);
        })) {
        state.SkipWithError("the drag in the other program selected nothing");
        return;
    }
    Samples samples;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QString text;
        bool read = false;
        Seam<PrimarySelection>::get().readText([&](const QString& selected, quint32) {
            text = selected;
            read = true;
        });
        spinUntil([&] { return read; });
        const qint64 elapsed = timer.nsecsElapsed();
        if (text != QLatin1String(kWord)) {
            state.SkipWithError("the other program no longer holds the word in PRIMARY");
            break;
        }
        samples.record(state, elapsed);
        QCoreApplication::processEvents();
    }
    samples.report(state);
}

// Calls back on every paint of the watched widget.
class PaintWatch : public QObject {
  public:
    explicit PaintWatch(std::function<void()> painted) : painted_(std::move(painted)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted_();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> painted_;
};

void DragToTranslationOnScreen(benchmark::State& state) {
    const std::unique_ptr<test::PasteTargetProcess> source = startOtherProgram();
    if (!source) {
        state.SkipWithError("the other program did not take the word");
        return;
    }
    TranslateWindowController panel;
    TranslateViewController& content = *panel.viewController();
    TextView* shown = content.resultView()->normalResultView()->textView();
    QElapsedTimer clock;
    clock.start();

    // The moments of one drag: the button's release, the end of the gesture's wait, the translation's
    // arrival in the text view and its first paint there.
    std::optional<qint64> released;
    std::optional<qint64> waited;
    std::optional<qint64> arrived;
    std::optional<qint64> painted;
    QObject::connect(shown->document(), &QTextDocument::contentsChanged, [&] {
        if (waited && !arrived && shown->string().endsWith(QStringLiteral(":") + kWord)) {
            arrived = clock.nsecsElapsed();
        }
    });
    PaintWatch paints([&] {
        if (arrived && !painted) {
            painted = clock.nsecsElapsed();
        }
    });
    shown->viewport()->installEventFilter(&paints);

    // The gesture as the home window runs it: the panel reads the selection a fixed time after the last drag.
    QTimer gestureEnd;
    gestureEnd.setSingleShot(true);
    gestureEnd.setInterval(SelectionGesture::kDelayMs);
    QObject::connect(&gestureEnd, &QTimer::timeout, [&] {
        waited = clock.nsecsElapsed();
        panel.selectionTranslate();
    });
    constexpr quint64 mask =
        inputEventMask(InputEventType::LeftMouseDragged) | inputEventMask(InputEventType::LeftMouseUp);
    auto monitor = MMEventMonitor::globalMonitorWithEvent(mask, [&](const InputEvent& event) {
        if (event.type == InputEventType::LeftMouseDragged) {
            gestureEnd.start();
        } else {
            released = clock.nsecsElapsed();
        }
    });
    monitor->start();

    Samples afterWait;
    Samples fromRelease;
    Samples toArrival;
    const qsizetype requestsBefore = peer->requests().size();
    for (auto _ : state) {
        const TranslateResult* before = content.currentResult().get();
        released.reset();
        waited.reset();
        arrived.reset();
        painted.reset();
        const std::unique_ptr<QProcess> drag = startDrag();
        const bool translated = spinUntil([&] {
            return painted && !content.isTranslating() && content.currentResult().get() != before &&
                   panel.window()->isVisible();
        });
        if (!translated || !released) {
            std::fprintf(stderr,
                         "released %d waited %d translating %d result %d visible %d text '%s' requests %d\n",
                         released.has_value(), waited.has_value(), content.isTranslating(),
                         content.currentResult() != nullptr, panel.window()->isVisible(),
                         qPrintable(shown->string()), int(peer->requests().size()));
            state.SkipWithError("the drag brought no translation on screen");
            break;
        }
        const qint64 onScreen = *painted;
        afterWait.record(state, onScreen - *waited);
        fromRelease.add(onScreen - *released);
        toArrival.add(*arrived - *waited);

        // Outside the figures: the panel goes away and the drag's helper ends before the next drag.
        panel.hidden();
        spinUntil([&] { return drag->state() == QProcess::NotRunning; });
    }
    monitor->stop();
    afterWait.report(state);
    fromRelease.report(state, Samples::Unit::Milliseconds, "from_release_");
    toArrival.report(state, Samples::Unit::Milliseconds, "to_text_");
    state.counters["requests"] = static_cast<double>(peer->requests().size() - requestsBefore);
}
BENCHMARK(DragToTranslationOnScreen)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BarePrimarySelectionRead)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const std::unique_ptr<test::XvfbServer> xvfb = test::startDisplayForThisProcess();
    if (!xvfb) {
        return 1;
    }
    test::TestEnvironment::withoutSessionBus();
    ::setenv("LC_ALL", "C.UTF-8", 1);
    QApplication app(argc, argv);
    test::TestEnvironment::beginTest();
    log::setSinkForTesting([](const QString&) {});  // the program's log lines would hide the figures

    BaiduTranslatePeer service(kAppId, kSecret);
    peer = &service;
    test::setServiceSetting("baidu/base_url", service.baseUrl());
    test::setServiceSetting("baidu/app_id", kAppId);
    test::setServiceSetting("baidu/secret_key", kSecret);
    Seam<Clipboard>::install(std::make_unique<QtClipboard>());
    Seam<PrimarySelection>::install(std::make_unique<X11PrimarySelection>());
    Seam<FrontWindow>::install(std::make_unique<X11FrontWindow>());
    Seam<GlobalInput>::install(std::make_unique<XInputGlobalInput>());

    bench::runBenchmarks(argc, argv);
    log::setSinkForTesting(nullptr);
    test::TestEnvironment::endTest();
    return 0;
}
