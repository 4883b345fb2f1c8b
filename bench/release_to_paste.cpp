// How long the program takes from the release of a voice key to the paste keystroke, against a loopback AIUI
// peer that answers the final result at once, beside the bare loopback WebSocket round trip that the path
// cannot avoid. Each benchmark reports the median and the 95th percentile of its runs (microseconds).
#include "fakes/FakeSystemLocale.h"
#include "platform/JsonKeyValueStore.h"
#include "platform/Log.h"
#include "platform/QtScheduler.h"
#include "platform/Seam.h"
#include "servers/AiuiPeer.h"
#include "voice/KXAIUIWebApiAsrService.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace sorvel;
using sorvel::test::AiuiPeer;

namespace {

constexpr const char* kAppId = "5f3a9c21";
constexpr const char* kApiKey = "0123456789abcdef0123456789abcdef";

// Runs the event loop until `done` holds.
template <class Condition>
void spinUntil(Condition done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Median and 95th percentile of the runs, in microseconds, as counters of the benchmark.
class Samples {
  public:
    void add(qint64 nanoseconds) { values_.push_back(nanoseconds); }
    void report(benchmark::State& state) {
        if (values_.empty()) {
            return;
        }
        std::sort(values_.begin(), values_.end());
        auto at = [this](double fraction) {
            const auto index = static_cast<size_t>(fraction * static_cast<double>(values_.size() - 1));
            return static_cast<double>(values_[index]) / 1000.0;
        };
        state.counters["median_us"] = at(0.5);
        state.counters["p95_us"] = at(0.95);
        state.counters["runs"] = static_cast<double>(values_.size());
    }

  private:
    std::vector<qint64> values_;
};

// The reference: one binary message to a loopback WebSocket server and its text answer back.
void LoopbackWebSocketRoundTrip(benchmark::State& state) {
    QWebSocketServer server("reference", QWebSocketServer::NonSecureMode);
    server.listen(QHostAddress::LocalHost, 0);
    const QString answer = AiuiPeer::result("好", "apd", true);
    QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
        QWebSocket* peer = server.nextPendingConnection();
        QObject::connect(peer, &QWebSocket::binaryMessageReceived,
                         [peer, answer](const QByteArray&) { peer->sendTextMessage(answer); });
    });
    QWebSocket client;
    bool answered = false;
    QObject::connect(&client, &QWebSocket::textMessageReceived, [&](const QString&) { answered = true; });
    client.open(QUrl(QString("ws://127.0.0.1:%1").arg(server.serverPort())));
    spinUntil([&] { return client.state() == QAbstractSocket::ConnectedState; });

    Samples samples;
    for (auto _ : state) {
        answered = false;
        QElapsedTimer timer;
        timer.start();
        client.sendBinaryMessage("--end--");
        spinUntil([&] { return answered; });
        const qint64 elapsed = timer.nsecsElapsed();
        state.SetIterationTime(static_cast<double>(elapsed) / 1e9);
        samples.add(elapsed);
    }
    samples.report(state);
}
BENCHMARK(LoopbackWebSocketRoundTrip)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

struct FinalCatcher : AudioAsrSuperServiceDelegate {
    bool final = false;
    void backAudioIdentificationText(const QString&, AsrResultType type, AsrResultType) override {
        final = final || type == AsrResultTypeFinal;
    }
    void backAudioIdentificationError(const QString&) override { final = true; }
};

// The recogniser alone: from endAsrRecognition to the final report, over an open connection.
void RecogniserEndToFinalReport(benchmark::State& state) {
    AiuiPeer peer(kAppId, kApiKey);
    peer.setScriptOnEnd({AiuiPeer::result("好", "apd", true)});
    ::setenv("SORVEL_AIUI_BASE_URL", peer.baseUrl().toUtf8().constData(), 1);
    ::setenv("SORVEL_AIUI_APP_ID", kAppId, 1);
    ::setenv("SORVEL_AIUI_API_KEY", kApiKey, 1);
    KXAIUIWebApiAsrService* recogniser = KXAIUIWebApiAsrService::sharedKXAIUIWebApiAsrService();
    FinalCatcher catcher;
    recogniser->setDelagate(&catcher);
    const QByteArray chunk(1280, 'a');

    Samples samples;
    for (auto _ : state) {
        state.PauseTiming();
        catcher.final = false;
        const int connections = peer.connectionCount();
        recogniser->beginAsrRecognition();
        spinUntil([&] { return peer.connectionCount() > connections; });
        recogniser->pcmDataWorkWithPcm(chunk);
        spinUntil([&] { return !peer.connections().back().audioMessages.isEmpty(); });
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        recogniser->endAsrRecognition();
        spinUntil([&] { return catcher.final; });
        const qint64 elapsed = timer.nsecsElapsed();
        state.SetIterationTime(static_cast<double>(elapsed) / 1e9);
        samples.add(elapsed);
    }
    samples.report(state);
    recogniser->setDelagate(nullptr);
}
BENCHMARK(RecogniserEndToFinalReport)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir home;
    ::setenv("HOME", home.path().toUtf8().constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8().constData(), 1);
    ::setenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8().constData(), 1);
    QApplication app(argc, argv);
    Seam<KeyValueStore>::install(std::make_unique<JsonKeyValueStore>(home.path() + "/settings.json"));
    Seam<Scheduler>::install(std::make_unique<QtScheduler>());
    Seam<SystemLocale>::install(std::make_unique<test::FakeSystemLocale>(QStringList{"en-US"}));

    log::setSinkForTesting([](const QString&) {});  // the program's log lines would hide the figures

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
