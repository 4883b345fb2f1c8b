/*
 * Tests the speech recogniser that streams audio over a WebSocket to a local AiuiPeer server. The
 * fixture points the shared recogniser at the peer through environment variables, collects every
 * log line, and records each delegate report as a string such as "partial:2:text", "final:2:text"
 * or "error:message". Each test drives beginAsrRecognition, pcmDataWorkWithPcm and
 * endAsrRecognition, then compares what the peer received on each connection (audio messages, end
 * marker, param, curtime) with what was reported. Tests about rollover, stall and drain install a
 * VirtualScheduler, so they move time explicitly instead of waiting for it. Two plain tests check
 * the URL and param builders on their own.
 */
#include "device/BluetoothManager.h"
#include "device/UsbManager.h"
#include "fakes/FakeMicrophone.h"
#include "fakes/RecordingAsrDelegate.h"
#include "fakes/VirtualScheduler.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "servers/AiuiPeer.h"
#include "support/AudioFixtures.h"
#include "voice/audio/KXAudioObjectManager.h"
#include "voice/recognisers/BluetoothTailWait.h"
#include "voice/recognisers/KXAIUIWebApiAsrService.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QTest>
#include <QThread>
#include <QUrlQuery>

#include <cstdlib>

using namespace sorvel;
using sorvel::test::AiuiPeer;
using sorvel::test::VirtualScheduler;

namespace {

// The same id and key build the peer and, through SetUp, reach the recogniser, so a connection's
// credentials match what the peer expects.
constexpr const char* kAppId = "5f3a9c21";
constexpr const char* kApiKey = "0123456789abcdef0123456789abcdef";

// Fixture for tests that use the shared recogniser. Every test gets a fresh peer, a fresh report
// recorder and a fresh log capture. The recogniser instance itself is shared between tests.
class AiuiRecogniser : public testing::Test {
  protected:
    // The settings are read no earlier than beginAsrRecognition.
    // MissingSettingsFailWithAClearMessage relies on this: it unsets the key after SetUp and still
    // sees the error.
    void SetUp() override {
        qputenv("SORVEL_AIUI_BASE_URL", peer.baseUrl().toUtf8());
        qputenv("SORVEL_AIUI_APP_ID", kAppId);
        qputenv("SORVEL_AIUI_API_KEY", kApiKey);
        // Every log line is kept, so tests can check that nothing secret was logged and how often
        // a line appears.
        log::setSinkForTesting([this](const QString& line) { logLines << line; });
        // The recogniser is shared, so its delegate is pointed at this test's recorder each time.
        // Otherwise reports would go to a recorder from an earlier test.
        recogniser = KXAIUIWebApiAsrService::sharedKXAIUIWebApiAsrService();
        recogniser->setDelagate(&reports);
    }
    void TearDown() override {
        qunsetenv("SORVEL_AIUI_BASE_URL");
        qunsetenv("SORVEL_AIUI_APP_ID");
        qunsetenv("SORVEL_AIUI_API_KEY");
    }
    // Tests call this before beginAsrRecognition, so the recogniser's timers are armed on virtual
    // time and only fire on clock.advance.
    VirtualScheduler& virtualTime() { return Seam<Scheduler>::install(std::make_unique<VirtualScheduler>()); }
    // Uses the default qWaitFor timeout of 5 s. It returns false on timeout, so the ASSERT around
    // it fails instead of hanging.
    bool waitForConnections(int count) {
        return QTest::qWaitFor([&] { return peer.connectionCount() >= count; });
    }
    // Checks connectionCount first, so connections()[connection] is only read once that index
    // exists.
    bool waitForAudio(int connection, int messages) {
        return QTest::qWaitFor([&] {
            return peer.connectionCount() > connection &&
                   peer.connections()[connection].audioMessages.size() >= messages;
        });
    }
    // Guarded the same way. It turns true once the peer has seen that connection's end marker.
    bool waitForEnd(int connection) {
        return QTest::qWaitFor([&] {
            return peer.connectionCount() > connection && peer.connections()[connection].endReceived;
        });
    }
    // A 1280-byte block of one repeated byte. The fill letter shows which chunk went where:
    // chunk('a') + chunk('b') arriving as one 2560-byte message means the two were sent together.
    static QByteArray chunk(char fill, int size = 1280) { return QByteArray(size, fill); }

    AiuiPeer peer{kAppId, kApiKey};
    test::RecordingAsrDelegate reports;
    QStringList logLines;
    KXAIUIWebApiAsrService* recogniser = nullptr;
};

}  // namespace

// getAuthId drops '-' and left-pads with '0' to 32 characters. Example: "AB-12-CD" becomes
// "AB12CD" (6 characters), plus 26 zeros. Forty characters stay as they are. Empty and null
// serials both give 32 zeros.
TEST(AiuiRequest, DeviceIdentifierIsTheSerialPaddedTo32) {
    const QList<std::pair<QString, QString>> cases{
        {"AB-12-CD", QString(26, '0') + "AB12CD"},
        {QString(40, 'f'), QString(40, 'f')},
        {"", QString(32, '0')},
        {QString(), QString(32, '0')},
        {"kxwo0a00", QString(24, '0') + "kxwo0a00"},
    };
    // The serial goes into the failure message, so a failing case is named.
    for (const auto& [sn, expected] : cases) {
        EXPECT_EQ(KXAIUIWebApiAsrService::getAuthId(sn), expected) << sn.toStdString();
    }
}

// buildParam returns Base64 of pretty-printed JSON with exactly six string fields. Its last
// argument chooses ptt "0" or "1".
TEST(AiuiRequest, ParamIsPrettyJsonOfSixTextsAndTheQueryKeepsBase64Intact) {
    const QString param = KXAIUIWebApiAsrService::buildParam("main", QString(32, '0'), false);
    const QByteArray json = QByteArray::fromBase64(param.toLatin1());
    // A newline appears only in indented JSON, so this tells the pretty form from the compact one.
    EXPECT_TRUE(json.contains('\n'));  // pretty-printed
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(object.toVariantMap(), (QVariantMap{{"scene", "main"},
                                                  {"auth_id", QString(32, '0')},
                                                  {"data_type", "audio"},
                                                  {"result_level", "complete"},
                                                  {"dwa", "wpgs"},
                                                  {"ptt", "0"}}));
    EXPECT_EQ(QJsonDocument::fromJson(
                  QByteArray::fromBase64(KXAIUIWebApiAsrService::buildParam("x", "y", true).toLatin1()))
                  .object()
                  .value("ptt"),
              "1");

    // A Base64 text with all three of its special characters survives a server's form decoding.
    const QUrl url = KXAIUIWebApiAsrService::buildConnectionUrl("wss://aiui.example/", "app1", "key",
                                                                "1700000000", "a+b/c==");
    // The checksum's value is not checked, only where it sits among the alphabetically ordered
    // keys appid, checksum, curtime, param, signtype.
    EXPECT_EQ(url.scheme(), "wss");
    EXPECT_EQ(url.path(), "/v1/aiui");
    const QString query = url.query(QUrl::FullyEncoded);
    EXPECT_TRUE(query.startsWith("appid=app1&checksum=")) << query.toStdString();
    // '+', '/' and '=' must come out as %2B, %2F and %3D. A server's form decoding would otherwise
    // read '+' as a space.
    EXPECT_TRUE(query.endsWith("&curtime=1700000000&param=a%2Bb%2Fc%3D%3D&signtype=sha256"))
        << query.toStdString();
}

// The settings at 579–581 are read at begin: scene and ptt go into param, and the serial becomes
// auth_id through getAuthId.
TEST_F(AiuiRecogniser, EarlyAudioGoesFirstThenLiveAudioPartialsAndTheFinal) {
    LanguageManger::sharedLanguageManger()->setAudioLanguage("main");
    LanguageManger::sharedLanguageManger()->setEnablePtt(false);
    KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setSn("AB-12-CD");
    // When the end marker arrives, the peer sends these two results in order.
    peer.setScriptOnEnd({AiuiPeer::result("天气", "rpl", false), AiuiPeer::result("很好", "apd", true)});

    recogniser->beginAsrRecognition();
    recogniser->pcmDataWorkWithPcm(chunk('a'));  // before the open: kept
    recogniser->pcmDataWorkWithPcm(chunk('b'));
    ASSERT_TRUE(waitForConnections(1));
    ASSERT_TRUE(waitForAudio(0, 1));
    recogniser->pcmDataWorkWithPcm(chunk('c'));
    ASSERT_TRUE(waitForAudio(0, 2));
    peer.send(0, AiuiPeer::result("今天", "apd", false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.items.size() == 1; }));

    recogniser->endAsrRecognition();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.ended(); }));
    EXPECT_EQ(reports.items, (QStringList{"partial:2:今天", "partial:1:天气", "final:2:很好"}));

    const AiuiPeer::Connection& connection = peer.connections()[0];
    EXPECT_EQ(connection.problem, "");
    EXPECT_EQ(connection.audioMessages, (QList<QByteArray>{chunk('a') + chunk('b'), chunk('c')}));
    EXPECT_TRUE(connection.endReceived);
    EXPECT_EQ(connection.param.value("scene"), "main");
    EXPECT_EQ(connection.param.value("ptt"), "0");
    EXPECT_EQ(connection.param.value("auth_id"), QString(26, '0') + "AB12CD");
    // The peer closes after the final result, and no reconnection follows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.isClosed(0); }));
    EXPECT_EQ(peer.connectionCount(), 1);

    // Nothing secret reaches the log.
    for (const QString& line : logLines) {
        // Neither the key, the word "checksum" nor this connection's checksum value may appear in
        // any log line.
        EXPECT_FALSE(line.contains(kApiKey) || line.contains("checksum") ||
                     line.contains(connection.checksum))
            << line.toStdString();
    }
    // The per-chunk line is rate-limited.
    EXPECT_LE(logLines.filter("接收到音频数据").size(), 1);
}

// The first rollover falls 54100 ms after begin: 54099 ms leaves the connection open, and one more
// ms sends the end marker.
TEST_F(AiuiRecogniser, RollsOverEvery55TicksWithoutLosingTheGapAudio) {
    VirtualScheduler& clock = virtualTime();
    peer.setScriptOnEnd(0, {AiuiPeer::result("first half", "apd", true)});
    peer.setScriptOnEnd(1, {AiuiPeer::result("second half", "apd", true)});

    recogniser->beginAsrRecognition();
    ASSERT_TRUE(waitForConnections(1));
    recogniser->pcmDataWorkWithPcm(chunk('a'));
    ASSERT_TRUE(waitForAudio(0, 1));

    clock.advance(54099);
    QTest::qWait(20);
    EXPECT_FALSE(peer.connections()[0].endReceived);
    clock.advance(1);  // the 55th tick, 54.1 s after the begin
    ASSERT_TRUE(waitForEnd(0));
    // A chunk arriving between the old connection's end and the new one's open is buffered. It
    // becomes the first message on connection 1.
    recogniser->pcmDataWorkWithPcm(chunk('g'));  // the gap: kept for the next connection
    ASSERT_TRUE(waitForConnections(2));
    ASSERT_TRUE(waitForAudio(1, 1));
    recogniser->pcmDataWorkWithPcm(chunk('h'));
    ASSERT_TRUE(waitForAudio(1, 2));

    EXPECT_EQ(peer.connections()[1].problem, "");
    // Each connection carries its own curtime, so its checksum is computed afresh instead of being
    // reused.
    EXPECT_NE(peer.connections()[1].curtime, peer.connections()[0].curtime);
    EXPECT_EQ(peer.connections()[0].audioMessages, QList<QByteArray>{chunk('a')});
    EXPECT_EQ(peer.connections()[1].audioMessages, (QList<QByteArray>{chunk('g'), chunk('h')}));
    // The first connection's last result is a partial text: the recognition goes on.
    EXPECT_EQ(reports.items, QStringList{"partial:2:first half"});

    // The next rollover comes 55 s after the previous one.
    clock.advance(54999);
    QTest::qWait(20);
    EXPECT_FALSE(peer.connections()[1].endReceived);
    recogniser->endAsrRecognition();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.ended(); }));
    EXPECT_EQ(reports.items, (QStringList{"partial:2:first half", "final:2:second half"}));
    // After the end, a long advance opens no third connection, and no timer is left armed.
    clock.advance(120000);
    QTest::qWait(50);
    EXPECT_EQ(peer.connectionCount(), 2);
    EXPECT_EQ(clock.pendingCount(), 0);
}

// Audio that arrives after endAsrRecognition but before the open is still flushed on open,
// together with the earlier chunk, ahead of the end marker.
TEST_F(AiuiRecogniser, EndBeforeTheOpenStillDeliversTheAudioAndTheEnd) {
    peer.setScriptOnEnd({AiuiPeer::result("short", "apd", true)});
    recogniser->beginAsrRecognition();
    recogniser->pcmDataWorkWithPcm(chunk('a'));
    recogniser->endAsrRecognition();
    recogniser->pcmDataWorkWithPcm(chunk('b'));  // the capture's last chunk after its stop
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.ended(); }));
    EXPECT_EQ(reports.items, QStringList{"final:2:short"});
    EXPECT_EQ(peer.connections()[0].audioMessages, QList<QByteArray>{chunk('a') + chunk('b')});
    EXPECT_TRUE(peer.connections()[0].endReceived);
}

// With no audio at all, the socket is opened and closed without sending an end marker. The report
// is a final with empty text.
TEST_F(AiuiRecogniser, EndBeforeTheOpenWithoutAudioClosesOnOpenAndEndsEmpty) {
    recogniser->beginAsrRecognition();
    recogniser->endAsrRecognition();
    recogniser->endAsrRecognition();  // twice is harmless
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.ended(); }));
    EXPECT_EQ(reports.items, QStringList{"final:0:"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.isClosed(0); }));
    EXPECT_TRUE(peer.connections()[0].audioMessages.isEmpty());
    EXPECT_FALSE(peer.connections()[0].endReceived);
    // The line logged for this case appears once, so the second end call adds nothing.
    EXPECT_EQ(logLines.filter("---还没开始就结束了---").size(), 1);
}

// A refused connection ends the recognition with one error. Later advances, audio and end produce
// no retry and no second report.
TEST_F(AiuiRecogniser, RefusedPortFailsOnceWithoutReconnecting) {
    VirtualScheduler& clock = virtualTime();
    peer.setMode(AiuiPeer::Mode::Refuse);
    recogniser->beginAsrRecognition();
    recogniser->pcmDataWorkWithPcm(chunk('a'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.ended(); }));
    clock.advance(120000);
    recogniser->pcmDataWorkWithPcm(chunk('b'));
    recogniser->endAsrRecognition();
    QTest::qWait(100);
    ASSERT_EQ(reports.items.size(), 1);
    EXPECT_TRUE(reports.items[0].startsWith("error:Could not reach the speech service"))
        << reports.items[0].toStdString();
    EXPECT_EQ(logLines.filter("断开连接").size(), 1);

    // The next recognition starts afresh: nothing of the failed one is sent.
    peer.setMode(AiuiPeer::Mode::Answer);
    peer.setScriptOnEnd({AiuiPeer::result("next", "apd", true)});
    recogniser->beginAsrRecognition();
    recogniser->pcmDataWorkWithPcm(chunk('n'));
    recogniser->endAsrRecognition();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.items.size() == 2; }));
    EXPECT_EQ(reports.items[1], "final:2:next");
    // The refused attempt left no connection record, so the next recognition's connection is index
    // 0. It holds only chunk 'n'.
    EXPECT_EQ(peer.connections()[0].audio, chunk('n'));
}

// The open timeout is 60000 ms of virtual time: one ms before it nothing is reported, and the
// error comes at the full 60 s.
TEST_F(AiuiRecogniser, StalledServiceFailsAfter60Seconds) {
    VirtualScheduler& clock = virtualTime();
    peer.setMode(AiuiPeer::Mode::Stall);
    recogniser->beginAsrRecognition();
    QTest::qWait(50);
    clock.advance(59999);
    QTest::qWait(20);
    EXPECT_TRUE(reports.items.isEmpty());
    clock.advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.ended(); }));
    EXPECT_EQ(reports.items,
              QStringList{"error:Could not reach the speech service: the connection timed out."});
}

// Connections that close before any result are retried kMaxClosesWithoutResult times after the
// first. The recognition then fails with one report.
TEST_F(AiuiRecogniser, ServiceThatClosesAtOnceIsRetriedAFewTimesThenFails) {
    peer.setMode(AiuiPeer::Mode::CloseEarly);
    recogniser->beginAsrRecognition();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.ended(); }));
    QTest::qWait(50);
    EXPECT_EQ(peer.connectionCount(), 1 + KXAIUIWebApiAsrService::kMaxClosesWithoutResult);
    EXPECT_EQ(reports.items, QStringList{"error:The speech service keeps closing the connection."});
}

// The open is awaited first, so the error reaches a live connection. The error message decides the
// outcome: the close that follows causes no reconnection.
TEST_F(AiuiRecogniser, ServiceErrorMessageEndsTheRecognitionWithoutReconnecting) {
    recogniser->beginAsrRecognition();
    ASSERT_TRUE(waitForConnections(1));
    // The peer's error code is copied into the report text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !peer.isClosed(0); }));
    QTest::qWait(20);
    peer.send(0, AiuiPeer::errorMessage(10105, "illegal access"));
    peer.close(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.ended(); }));
    QTest::qWait(50);
    EXPECT_EQ(reports.items, QStringList{"error:The speech service refused the recognition (code 10105)."});
    EXPECT_EQ(peer.connectionCount(), 1);
}

// A service close while audio is streaming opens a new connection. Audio already sent on the old
// one is not resent, so connection 1 holds only 'b'.
TEST_F(AiuiRecogniser, ServiceCloseWhileStreamingReconnectsAndKeepsTheAudio) {
    peer.setScriptOnEnd({AiuiPeer::result("done", "apd", true)});
    recogniser->beginAsrRecognition();
    ASSERT_TRUE(waitForConnections(1));
    recogniser->pcmDataWorkWithPcm(chunk('a'));
    ASSERT_TRUE(waitForAudio(0, 1));
    peer.close(0);
    ASSERT_TRUE(waitForConnections(2));
    recogniser->pcmDataWorkWithPcm(chunk('b'));
    ASSERT_TRUE(waitForAudio(1, 1));
    recogniser->endAsrRecognition();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.ended(); }));
    EXPECT_EQ(reports.items, QStringList{"final:2:done"});
    EXPECT_EQ(peer.connections()[1].audio, chunk('b'));
}

// After the end marker, the recognition waits kDefaultDrainTimeoutMs of virtual time for a final
// result. If none comes, it reports an error instead of waiting forever.
TEST_F(AiuiRecogniser, SilentServiceAfterTheEndIsAFailureNotAHang) {
    VirtualScheduler& clock = virtualTime();
    recogniser->beginAsrRecognition();
    recogniser->pcmDataWorkWithPcm(chunk('a'));
    ASSERT_TRUE(waitForAudio(0, 1));
    recogniser->endAsrRecognition();
    ASSERT_TRUE(waitForEnd(0));
    clock.advance(WebSocketConnection::kDefaultDrainTimeoutMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.ended(); }));
    EXPECT_EQ(reports.items, QStringList{"error:The speech service ended without a final result."});
}

// Audio pushed from another thread still reaches the open connection.
TEST_F(AiuiRecogniser, AudioFromAnotherThreadAndANewBeginDropTheOldRecognitionQuietly) {
    peer.setScriptOnEnd({AiuiPeer::result("two", "apd", true)});
    recogniser->beginAsrRecognition();
    ASSERT_TRUE(waitForConnections(1));
    QThread* thread = QThread::create([this] { recogniser->pcmDataWorkWithPcm(chunk('t')); });
    thread->start();
    thread->wait();
    delete thread;
    ASSERT_TRUE(waitForAudio(0, 1));
    EXPECT_EQ(peer.connections()[0].audio, chunk('t'));

    // A second begin drops the unfinished first recognition without a report. Only the new
    // connection's final is reported, and it carries only 'u'.
    recogniser->beginAsrRecognition();  // the first one never ended: dropped without a report
    recogniser->pcmDataWorkWithPcm(chunk('u'));
    recogniser->endAsrRecognition();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.ended(); }));
    EXPECT_EQ(reports.items, QStringList{"final:2:two"});
    EXPECT_EQ(peer.connections()[1].audio, chunk('u'));
}

// The missing key is reported asynchronously, naming the setting. A later endAsrRecognition adds
// no report.
TEST_F(AiuiRecogniser, MissingSettingsFailWithAClearMessage) {
    qunsetenv("SORVEL_AIUI_API_KEY");
    recogniser->beginAsrRecognition();
    EXPECT_TRUE(reports.items.isEmpty());  // reported after begin returns
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.ended(); }));
    EXPECT_EQ(
        reports.items,
        QStringList{"error:The speech service is not configured (aiui/api_key is missing in services.ini)."});
    recogniser->endAsrRecognition();
}

// With no mouse settings changed, begin starts the microphone. Rollover keeps the same capture
// running, and end stops it once.
TEST_F(AiuiRecogniser, MicrophoneIsTheSourceWithoutAMouseAndGoesOnOverARollover) {
    VirtualScheduler& clock = virtualTime();
    auto& microphone = Seam<Microphone>::install(std::make_unique<test::FakeMicrophone>());
    peer.setScriptOnEnd({AiuiPeer::result("mic", "apd", true)});
    // Recording starts before begin, so every chunk from both connections is written to the file.
    KXAudioObjectManager::sharedManager()->beginRecord();

    recogniser->beginAsrRecognition();
    EXPECT_EQ(microphone.startCount, 1);
    // A single 2560-byte feed, counted as two chunks in the file size check.
    microphone.feed(chunk('m', 2560));  // two chunks of 1280 bytes
    ASSERT_TRUE(waitForAudio(0, 1));
    clock.advance(54100);  // rollover: the capture is not restarted
    ASSERT_TRUE(waitForEnd(0));
    ASSERT_TRUE(waitForConnections(2));
    microphone.feed(chunk('n'));
    ASSERT_TRUE(waitForAudio(1, 1));
    EXPECT_EQ(microphone.startCount, 1);

    recogniser->endAsrRecognition();
    EXPECT_EQ(microphone.stopCount, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.ended(); }));
    EXPECT_EQ(reports.items.last(), "final:2:mic");
    KXAudioObjectManager::sharedManager()->endRecord();

    // Every chunk is in the recording, whatever connection it went over.
    QFile wav(KXAudioObjectManager::sharedManager()->filePath());
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    EXPECT_EQ(wav.size(), 44 + 3 * 1280);
    EXPECT_EQ(peer.connections()[0].audio + peer.connections()[1].audio, chunk('m', 2560) + chunk('n'));
}

// Connection mode 2, set here, makes begin register a PCM callback on the Bluetooth link instead
// of starting the microphone.
TEST_F(AiuiRecogniser, BluetoothMouseAudioIsTakenFromTheLinkAndRegisteredAgainOnEveryOpen) {
    KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setDeviceConnectionMode(2);
    BluetoothManager* link = BluetoothManager::sharedBluetoothManager();
    recogniser->beginAsrRecognition();
    EXPECT_TRUE(link->hasPcmCallBack());
    ASSERT_TRUE(waitForConnections(1));
    link->setPcmCallBack({});  // as the pipeline does on a final text
    peer.close(0);             // the service closes; the next open registers again
    ASSERT_TRUE(waitForConnections(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return link->hasPcmCallBack(); }));
    recogniser->endAsrRecognition();
}

// Connection mode 1 with device type 6 routes audio through the USB manager's callback. The
// microphone is never started.
TEST_F(AiuiRecogniser, ARawDataReceiverIsTheSourceInPlaceOfTheMicrophone) {
    auto& microphone = Seam<Microphone>::install(std::make_unique<test::FakeMicrophone>());
    KXMouseInfoItem* mouse = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
    mouse->setDeviceConnectionMode(1);
    mouse->setDevieType(6);

    recogniser->beginAsrRecognition();
    EXPECT_EQ(microphone.startCount, 0);
    EXPECT_TRUE(UsbManager::sharedUsbManager()->hasPcmCallBack());
    recogniser->endAsrRecognition();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.ended(); }));
}

// The release reaches the recogniser before the mouse's last audio notification: the end marker waits for
// that packet, or for a short while when the mouse sends nothing more.
TEST_F(AiuiRecogniser, OverBluetoothTheEndWaitsForTheMousesLastPacket) {
    // Runs twice on the same recogniser. index is the count of connections before each round, so
    // each round checks its own connection.
    VirtualScheduler& clock = virtualTime();
    KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setDeviceConnectionMode(2);
    BluetoothManager* link = BluetoothManager::sharedBluetoothManager();
    const QByteArray frame = test::deviceFixture("tone.sbc").left(32);
    ASSERT_EQ(frame.size(), 32);

    for (bool tailComes : {true, false}) {
        SCOPED_TRACE(tailComes ? "the last packet comes" : "no last packet");
        const int index = peer.connectionCount();
        recogniser->beginAsrRecognition();
        link->eventStart();
        ASSERT_TRUE(waitForConnections(index + 1));
        link->receivedMessage(frame);
        ASSERT_TRUE(waitForAudio(index, 1));
        link->evenStop();  // the release
        recogniser->endAsrRecognition();
        QTest::qWait(50);
        // 50 ms after the end call, the end marker is still held back, waiting for the mouse's
        // last packet.
        EXPECT_FALSE(peer.connections()[index].endReceived);
        if (tailComes) {
            link->receivedMessage(frame);
        } else {
            // With no last packet, the end marker is released after BluetoothTailWait::WaitMs of
            // virtual time.
            clock.advance(BluetoothTailWait::WaitMs);
        }
        ASSERT_TRUE(waitForEnd(index));
        EXPECT_EQ(peer.connections()[index].audio.size(), (tailComes ? 2 : 1) * 256);
        // In both rounds, the tail packet's audio is sent before the end marker, so nothing
        // follows the end.
        EXPECT_EQ(peer.connections()[index].messagesAfterEnd, 0);
    }
}
