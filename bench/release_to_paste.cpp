// How long the program takes from the release of a voice key to the paste keystroke, against a loopback AIUI
// peer that answers the final result at once, beside the bare loopback WebSocket round trip that the path
// cannot avoid. Each benchmark reports the median and the 95th percentile of its runs (microseconds).
#include "BenchSupport.h"
#include "device/BluetoothManager.h"
#include "fakes/RecordingKeySynthesizer.h"
#include "foundation/KXUserInfoData.h"
#include "platform/Log.h"
#include "platform/QtScheduler.h"
#include "platform/Seam.h"
#include "servers/AiuiPeer.h"
#include "support/ScriptedMouse.h"
#include "support/TestEnvironment.h"
#include "voice/keyflow/LinkedVoiceDeviceServices.h"
#include "voice/keyflow/PressEventDispatcher.h"
#include "voice/keyflow/PressEventManager.h"
#include "voice/recognisers/KXAIUIWebApiAsrService.h"
#include "voice/recognisers/SharedAsrServiceFactory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstdlib>

using namespace sorvel;
using sorvel::test::AiuiPeer;

namespace {

constexpr const char* kAppId = "5f3a9c21";
constexpr const char* kApiKey = "0123456789abcdef0123456789abcdef";

// The loopback AIUI service of every benchmark: the program reads its settings once, so one service serves
// all.
AiuiPeer* service = nullptr;

using bench::Samples;
using bench::spinUntil;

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
    if (!spinUntil([&] { return client.state() == QAbstractSocket::ConnectedState; })) {
        state.SkipWithError("the loopback WebSocket did not connect");
        return;
    }

    Samples samples;
    for (auto _ : state) {
        answered = false;
        QElapsedTimer timer;
        timer.start();
        client.sendBinaryMessage("--end--");
        if (!spinUntil([&] { return answered; })) {
            state.SkipWithError("the loopback WebSocket did not answer");
            break;
        }
        samples.record(state, timer.nsecsElapsed());
    }
    samples.report(state, Samples::Unit::Microseconds);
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
    AiuiPeer& peer = *service;
    peer.setScriptOnEnd({AiuiPeer::result("好", "apd", true)});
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
        if (!spinUntil([&] { return peer.connectionCount() > connections; })) {
            state.SkipWithError("the recogniser did not connect to the peer");
            break;
        }
        recogniser->pcmDataWorkWithPcm(chunk);
        if (!spinUntil([&] { return !peer.connections().back().audioMessages.isEmpty(); })) {
            state.SkipWithError("the peer got no audio");
            break;
        }
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        recogniser->endAsrRecognition();
        if (!spinUntil([&] { return catcher.final; })) {
            state.SkipWithError("the recogniser reported no final result");
            break;
        }
        samples.record(state, timer.nsecsElapsed());
    }
    samples.report(state, Samples::Unit::Microseconds);
    recogniser->setDelagate(nullptr);
}
BENCHMARK(RecogniserEndToFinalReport)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

// The real scheduler, with a wall clock that the benchmark moves on between runs, so that presses that follow
// each other at once are not taken for a double click (which the program refuses within a second). One clock
// serves every run and repetition: a new one would start behind the presses of the last.
class MovableClockScheduler : public QtScheduler {
  public:
    QDateTime now() const override { return QtScheduler::now().addMSecs(offsetMs); }
    qint64 offsetMs = 0;
};
MovableClockScheduler* movableClock = nullptr;

// The whole path of a Bluetooth dictation's end: the release report and the mouse's last audio notification
// reach the parser; the key dispatcher, the pipeline and the AIUI recogniser send the end marker; the peer
// answers the final result at once; the pipeline copies the text and types Ctrl+V (recorded, not typed).
void ReleaseReportToPasteKeystroke(benchmark::State& state) {
    AiuiPeer& peer = *service;
    peer.setScriptOnEnd({AiuiPeer::result("你好", "rpl", true)});
    auto& keys = Seam<KeySynthesizer>::install(std::make_unique<test::RecordingKeySynthesizer>());
    KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setDeviceConnectionMode(2);
    BluetoothManager* parser = BluetoothManager::sharedBluetoothManager();
    const QByteArray frames = test::phraseSbc().left(32 * 10);

    Samples samples;
    for (auto _ : state) {
        state.PauseTiming();
        movableClock->offsetMs += 2 * PressEventManager::kMinStartIntervalMs;
        const qsizetype pastes = keys.strokes.size();
        const int connections = peer.connectionCount();
        parser->receivedMessage(test::keyReport(0x21));
        parser->receivedMessage(frames.left(32 * 5));
        if (!spinUntil([&] {
                return peer.connectionCount() > connections &&
                       !peer.connections().back().audioMessages.isEmpty();
            })) {
            state.SkipWithError("the press started no recognition");
            break;
        }
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        parser->receivedMessage(test::keyReport(0x22));
        parser->receivedMessage(frames.mid(32 * 5));  // the notification that follows the release
        if (!spinUntil([&] { return keys.strokes.size() > pastes; })) {
            state.SkipWithError("the release pasted nothing");
            break;
        }
        samples.record(state, timer.nsecsElapsed());
    }
    samples.report(state, Samples::Unit::Microseconds);
}
BENCHMARK(ReleaseReportToPasteKeystroke)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // A private HOME and the tests' default seams (recorded keys and clipboard in place of the desktop's),
    // then the program's voice road.
    test::TestEnvironment::beginTest();
    Seam<AsrServiceFactory>::install(std::make_unique<SharedAsrServiceFactory>());
    Seam<KeyDispatcher>::install(std::make_unique<PressEventDispatcher>());
    Seam<VoiceDeviceServices>::install(std::make_unique<LinkedVoiceDeviceServices>());
    movableClock = &Seam<Scheduler>::install(std::make_unique<MovableClockScheduler>());

    auto peer = std::make_unique<AiuiPeer>(kAppId, kApiKey);
    service = peer.get();
    qputenv("SORVEL_AIUI_BASE_URL", peer->baseUrl().toUtf8());
    qputenv("SORVEL_AIUI_APP_ID", kAppId);
    qputenv("SORVEL_AIUI_API_KEY", kApiKey);

    log::setSinkForTesting([](const QString&) {});  // the program's log lines would hide the figures

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    test::TestEnvironment::endTest();  // the shared services' windows go before the application object
    peer.reset();
    return 0;
}
