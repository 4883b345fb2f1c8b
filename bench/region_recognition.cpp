// Recognising the text of a whole 3840x2160 screen: the longest time the interface stands still (the event
// loop takes no turn) from the press of the recognise button until the request has reached a loopback
// text-recognition service, beside the reference: the same picture encoded for the request, bare, which is
// how long the interface stood still while the encoding ran on the main thread. Everything is real: a
// private X server of that size showing lines of text, the screen read through it, the capture tool with a
// drag over the whole screen, and the program's HTTP client. Each benchmark reports the median and the 95th
// percentile of its runs in milliseconds.
#include "BenchSupport.h"
#include "foundation/LanguageManger.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "platform/linux/QtScreenGrabber.h"
#include "servers/LoopbackHttpServer.h"
#include "support/ServiceSettingOverride.h"
#include "support/TestEnvironment.h"
#include "support/XvfbServer.h"
#include "translate/capture/OcrImageEncoding.h"
#include "translate/capture/ScreenRegionSelector.h"
#include "translate/capture/ScreenRegionView.h"
#include "translate/capture/ScreenshotOperaView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <memory>

using namespace sorvel;
using bench::Samples;
using bench::spinUntil;

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

test::LoopbackHttpServer* service = nullptr;

// What the screen shows: lines of text from edge to edge, as a page of a document does.
class PageOfText : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::black);
        QFont font = painter.font();
        font.setPixelSize(22);
        painter.setFont(font);
        const QString line = QStringLiteral(
            "The quick brown fox jumps over the lazy dog %1 times, while the lantern by the harbour "
            "lights the meadow and the reader turns page %2 of the report. ");
        for (int row = 0, y = 30; y < height(); ++row, y += 30) {
            painter.drawText(10, y, (line.arg(row).arg(row * 7) + line.arg(row + 1).arg(row * 3)));
        }
    }
};

void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Opens the capture tool and drags over the whole screen; false when the tool did not open.
bool captureWholeScreen(ScreenRegionSelector* selector) {
    selector->show();
    ScreenRegionView* view = selector->scrReView();
    if (!view) {
        return false;
    }
    const QPoint from(0, 0), to(kWidth, kHeight);
    sendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    return selector->operaView() != nullptr;
}

// The longest time between two turns of the event loop while it runs.
class StallWatch {
  public:
    StallWatch() {
        tick_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick_, &QTimer::timeout, [this] { mark(); });
        clock_.start();
        tick_.start(1);
    }
    void mark() {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = qMax(longest_, now - last_);
        last_ = now;
    }
    qint64 longestNs() {
        mark();
        return longest_;
    }

  private:
    QTimer tick_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// The reference: the picture of the whole screen encoded for the request, as the program encodes it.
void BareRequestEncoding(benchmark::State& state) {
    ScreenRegionSelector* selector = ScreenRegionSelector::sharedScreenRegionSelector();
    if (!captureWholeScreen(selector)) {
        state.SkipWithError("the capture tool did not open");
        return;
    }
    const QImage picture = selector->capImage();
    selector->hiden();
    Samples samples;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QString image = ocrImageBase64(picture);
        const qint64 elapsed = timer.nsecsElapsed();
        if (image.isEmpty()) {
            state.SkipWithError("the picture was not encoded");
            break;
        }
        samples.record(state, elapsed);
    }
    state.counters["picture_width"] = picture.width();
    state.counters["picture_height"] = picture.height();
    samples.report(state);
}
BENCHMARK(BareRequestEncoding)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The longest stall of the interface from the press of the recognise button to the request's arrival.
void LongestStallWhileRecognising(benchmark::State& state) {
    ScreenRegionSelector* selector = ScreenRegionSelector::sharedScreenRegionSelector();
    Samples samples;
    for (auto _ : state) {
        if (!captureWholeScreen(selector)) {
            state.SkipWithError("the capture tool did not open");
            break;
        }
        const int before = static_cast<int>(service->requests().size());
        service->enqueue(test::ScriptedHttpReply::json(
            R"({"error_code":17,"error_msg":"Open api daily request limit reached"})"));
        StallWatch stalls;
        stalls.mark();
        selector->operaSelectTag(ScreenshotOperaView::kRecogniseTag);
        if (!spinUntil([&] { return service->requests().size() > before; })) {
            state.SkipWithError("the request did not arrive");
            break;
        }
        samples.record(state, stalls.longestNs());
    }
    samples.report(state);
}
BENCHMARK(LongestStallWhileRecognising)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const std::unique_ptr<test::XvfbServer> xvfb = test::startDisplayForThisProcess(kWidth, kHeight);
    if (!xvfb) {
        return 1;
    }
    test::TestEnvironment::withoutSessionBus();
    QApplication app(argc, argv);
    test::TestEnvironment::beginTest();
    log::setSinkForTesting([](const QString&) {});  // the program's log lines would hide the figures

    test::LoopbackHttpServer ocr;
    service = &ocr;
    test::setServiceSetting("baidu_ocr/base_url", ocr.baseUrl());
    LanguageManger::sharedLanguageManger()->setAccessToken("24.bench-token");
    Seam<ScreenGrabber>::install(std::make_unique<QtScreenGrabber>());

    PageOfText page;
    page.setWindowFlag(Qt::FramelessWindowHint);
    page.setGeometry(0, 0, kWidth, kHeight);
    page.show();
    spinUntil([&] { return page.isVisible(); }, 5000);
    QElapsedTimer settle;
    settle.start();
    spinUntil([&] { return settle.elapsed() > 500; });

    bench::runBenchmarks(argc, argv);
    log::setSinkForTesting(nullptr);
    test::TestEnvironment::endTest();
    return 0;
}
