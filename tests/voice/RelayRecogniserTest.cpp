/*
 * Tests the relay speech recogniser against a test WebSocket peer whose base address reaches the
 * recogniser through SORVEL_RELAY_BASE_URL. Static helpers build the relay URL and the INIT,
 * SPEECHING and STOP JSON messages. A recognition opens a connection and sends INIT, attaches the
 * microphone about half a second later, and streams each chunk base64-encoded in a SPEECHING
 * message. Status messages from the peer become callback reports, and endAsr stops the source and
 * sends STOP. Failure paths end with a single report of kind 4, and the Bluetooth path swaps the
 * microphone for the link's PCM callback.
 */
#include "device/BluetoothManager.h"
#include "fakes/FakeMicrophone.h"
#include "foundation/KXUserInfoData.h"
#include "platform/Seam.h"
#include "servers/LoopbackHttpServer.h"
#include "servers/RelayPeer.h"
#include "voice/recognisers/relay/KXASRTransferWebApiService.h"
#include "voice/recognisers/relay/KXBaiduAsrNetScene.h"
#include "voice/recognisers/relay/KXiFlyAsrNetScene.h"

#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace sorvel {
namespace {

using test::RelayPeer;

// One callback call: success, text, whether it is the last report, and the kind code as the
// recogniser passes it.
struct Report {
    bool success;
    QString text;
    bool last;
    int kind;
};

class RelayRecogniser : public testing::Test {
  protected:
    // Runs after the members are built, so the peer already listens and its base URL is in the
    // environment before begin reads it.
    void SetUp() override {
        qputenv("SORVEL_RELAY_BASE_URL", peer.baseUrl().toUtf8());
        microphone = &Seam<Microphone>::install(std::make_unique<test::FakeMicrophone>());
        // The mouse serial number is the source of the device number in the relay address, as the
        // RelayRequest test shows.
        KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setSn(QStringLiteral("KXWO-AB12"));
        recogniser = KXASRTransferWebApiService::sharedKXASRTransferWebApiService();
    }
    // Unset so no later test inherits this peer's address.
    void TearDown() override { qunsetenv("SORVEL_RELAY_BASE_URL"); }

    void begin() {
        recogniser->beginAsrWithRecognitionLanguage(
            QStringLiteral("zh-CN"), [this](bool success, const QString& text, bool last, int kind) {
                reports.push_back({success, text, last, kind});
            });
    }
    // Waits, with qWaitFor's default timeout, until the first connection has received at least
    // count messages. Later connections are not looked at.
    bool waitForMessages(int count) {
        return QTest::qWaitFor(
            [&] { return peer.connectionCount() > 0 && peer.connections()[0].messages.size() >= count; });
    }

    RelayPeer peer;
    test::FakeMicrophone* microphone = nullptr;
    KXASRTransferWebApiService* recogniser = nullptr;
    std::vector<Report> reports;
};

TEST(RelayRequest, AddressAndMessagesHaveTheRelaysForm) {
    const QString device = KXASRTransferWebApiService::deviceNumber(QStringLiteral("KXWO-AB12"));
    // The serial number is lower-cased and preceded by sixteen zeros, 25 characters here.
    EXPECT_EQ(device, QStringLiteral("0000000000000000kxwo-ab12"));
    const QUrl url = KXASRTransferWebApiService::relayUrl(QStringLiteral("ws://relay.example"), device);
    // Without a port, the default 29945 is added, with the /ws/kxwo path and the device number as
    // deviceSn. An explicit port is kept, wss stays wss, and an http or empty base gives an
    // invalid URL.
    EXPECT_EQ(url.toString(),
              QStringLiteral("ws://relay.example:29945/ws/kxwo?deviceSn=0000000000000000kxwo-ab12"));
    EXPECT_EQ(KXASRTransferWebApiService::relayUrl(QStringLiteral("relay.example:8080"), device).port(),
              8080);
    EXPECT_EQ(KXASRTransferWebApiService::relayUrl(QStringLiteral("wss://relay.example"), device).scheme(),
              "wss");
    EXPECT_FALSE(
        KXASRTransferWebApiService::relayUrl(QStringLiteral("http://relay.example"), device).isValid());
    EXPECT_FALSE(KXASRTransferWebApiService::relayUrl(QString(), device).isValid());

    EXPECT_EQ(KXASRTransferWebApiService::getEngines(5), QStringLiteral("XFAIUI"));
    EXPECT_EQ(KXASRTransferWebApiService::getEngines(2), QStringLiteral("XFWEBAPI"));
    // Only codes 5 and 2 name an engine. Code 4 gives an empty engines field and an INIT with only
    // authId, dwa and ptt, while code 2 adds accent, language and rlang.
    EXPECT_EQ(KXASRTransferWebApiService::getEngines(4), QString());
    EXPECT_EQ(
        KXASRTransferWebApiService::initMessage(QString(), device, 4),
        R"({"action":"INIT","deviceSn":"0000000000000000kxwo-ab12","engines":"","param":{"authId":"0000000000000000kxwo-ab12","dwa":"wpgs","ptt":"1"}})");
    EXPECT_TRUE(
        KXASRTransferWebApiService::initMessage(QStringLiteral("XFWEBAPI"), device, 2)
            .contains(
                R"("accent":"mandarin","authId":"0000000000000000kxwo-ab12","dwa":"wpgs","language":"zh_cn","ptt":"1","rlang":"zh-hk")"));
    EXPECT_EQ(KXASRTransferWebApiService::speechingMessage(QString(), device, QByteArray()),
              R"({"action":"SPEECHING","deviceSn":"0000000000000000kxwo-ab12","engines":"","param":{}})");
    EXPECT_EQ(KXASRTransferWebApiService::stopMessage(QString(), device),
              R"({"action":"STOP","deviceSn":"0000000000000000kxwo-ab12","engines":""})");
}

TEST_F(RelayRecogniser, MicrophoneAudioStreamsAndThePartialAndFinalTextsComeBack) {
    begin();
    ASSERT_TRUE(waitForMessages(1));
    const RelayPeer::Connection& connection = peer.connections()[0];
    EXPECT_EQ(connection.url.path(), QStringLiteral("/ws/kxwo"));
    EXPECT_EQ(QUrlQuery(connection.url).queryItemValue(QStringLiteral("deviceSn")),
              QStringLiteral("0000000000000000kxwo-ab12"));
    EXPECT_EQ(connection.messages[0].value("action").toString(), QStringLiteral("INIT"));
    // INIT comes first, and the microphone has not been started when it arrives.
    EXPECT_EQ(microphone->startCount, 0) << "the source is attached half a second after the open";

    ASSERT_TRUE(QTest::qWaitFor([&] { return microphone->startCount == 1; }));
    microphone->feed(QByteArray(1280, 'a'));
    microphone->feed(QByteArray(1280, 'b'));
    ASSERT_TRUE(waitForMessages(3));
    const QList<QJsonObject> speeching = connection.ofAction(QStringLiteral("SPEECHING"));
    ASSERT_EQ(speeching.size(), 2);
    // The audio of each SPEECHING message is the base64 of one fed chunk, here the second chunk of
    // 'b' bytes.
    EXPECT_EQ(
        QByteArray::fromBase64(speeching[1].value("param").toObject().value("audio").toString().toLatin1()),
        QByteArray(1280, 'b'));

    peer.send(0, RelayPeer::status(1002, QStringLiteral("你好,世界")));
    // Status 1002 is reported as a non-last partial of kind 2. Status 1001 gives no report, since
    // only two reports exist after the final.
    peer.send(0, RelayPeer::status(1001, QStringLiteral("ignored")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }));
    EXPECT_TRUE(reports[0].success);
    EXPECT_EQ(reports[0].kind, 2);
    EXPECT_FALSE(reports[0].last);
    EXPECT_EQ(reports[0].text, QStringLiteral("你好,世界"));

    peer.setFinalOnStop(QString());
    recogniser->endAsr();
    // endAsr stops the microphone at once; the STOP and the final report follow asynchronously.
    EXPECT_EQ(microphone->stopCount, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() >= 2; }));
    EXPECT_EQ(connection.ofAction(QStringLiteral("STOP")).size(), 1);
    EXPECT_TRUE(connection.binaryOnly);
    EXPECT_TRUE(reports[1].success);
    EXPECT_EQ(reports[1].text, QStringLiteral(" ")) << "an empty final text becomes one space";
    EXPECT_TRUE(reports[1].last);
    EXPECT_EQ(reports[1].kind, 3);
    // The wait lets a following close arrive; no third report shows that a close after the final
    // text is ignored.
    QTest::qWait(300);
    EXPECT_EQ(reports.size(), 2u) << "the close after the final text reports nothing more";
}

TEST_F(RelayRecogniser, ACloseBeforeTheFinalTextEndsTheRecognitionOnce) {
    begin();
    ASSERT_TRUE(waitForMessages(1));
    // The peer closes before any final text. This gives one failure report of kind 4, last, with
    // empty text, and nothing more within the next 100 ms.
    peer.close(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }));
    QTest::qWait(100);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].success);
    EXPECT_TRUE(reports[0].text.isEmpty());
    EXPECT_TRUE(reports[0].last);
    EXPECT_EQ(reports[0].kind, 4);
}

TEST_F(RelayRecogniser, AnUnreachableRelayFailsOnce) {
    // Nothing listens on port 1, so the failure report carries the -1 code in its text. The 15 s
    // wait covers a slow refusal.
    qputenv("SORVEL_RELAY_BASE_URL", "ws://127.0.0.1:1");  // nothing listens there
    begin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }, 15000));
    QTest::qWait(100);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].success);
    EXPECT_EQ(reports[0].text, QStringLiteral("识别失败(-1)"));
    EXPECT_TRUE(reports[0].last);
    EXPECT_EQ(reports[0].kind, 4);
}

TEST_F(RelayRecogniser, WithoutARelaySettingTheRecognitionFailsAtOnce) {
    qunsetenv("SORVEL_RELAY_BASE_URL");
    begin();
    // There is no wait: the missing setting is reported inside begin itself, and no connection is
    // made.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].success);
    EXPECT_EQ(reports[0].kind, 4);
    EXPECT_EQ(peer.connectionCount(), 0);
}

TEST_F(RelayRecogniser, AnEndBeforeTheSourceIsDueLeavesNoMicrophoneListening) {
    begin();
    ASSERT_TRUE(waitForMessages(1));
    recogniser->endAsr();
    // 800 ms is past the half-second attach delay, so a start still pending after endAsr would
    // show in startCount.
    QTest::qWait(800);
    EXPECT_EQ(microphone->startCount, 0);
    ASSERT_TRUE(waitForMessages(2));
    // The second message is STOP, sent even though no audio was streamed.
    EXPECT_EQ(peer.connections()[0].messages[1].value("action").toString(), QStringLiteral("STOP"));
}

TEST_F(RelayRecogniser, OverBluetoothTheMouseAudioIsStreamed) {
    BluetoothManager* link = BluetoothManager::sharedBluetoothManager();
    recogniser->setByBluetooth(true);
    begin();
    // Over Bluetooth the recogniser registers a PCM callback on the link instead of starting the
    // microphone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return link->hasPcmCallBack(); }));
    EXPECT_EQ(microphone->startCount, 0);
    recogniser->endAsr();
    // endAsr removes that callback. The flag is reset afterwards because the recogniser is shared.
    EXPECT_FALSE(link->hasPcmCallBack()) << "the end lets go of the link's audio";
    recogniser->setByBluetooth(false);
}

TEST(SpeechRequestScenes, DescribeTheirRequests) {
    // Base URLs come from the environment. A trailing slash on the base is not doubled in the
    // joined URL.
    qputenv("SORVEL_BAIDU_SPEECH_BASE_URL", "https://speech.example/");
    qputenv("SORVEL_IFLYTEK_REST_BASE_URL", "https://rest.example");
    KXBaiduAsrNetScene baidu;
    EXPECT_EQ(baidu.requestURL(), QStringLiteral("https://speech.example/server_api"));
    EXPECT_EQ(baidu.httpMethod(), QStringLiteral("POST"));
    EXPECT_EQ(baidu.requestHeader(), (QMap<QString, QString>{{"Content-Type", "audio/pcm;rate=16000"}}));
    EXPECT_EQ(baidu.resultCodeParsingField(), QStringLiteral("err_no"));
    EXPECT_EQ(baidu.resultMessageParsingField(), QStringLiteral("err_msg"));
    EXPECT_EQ(baidu.resultDataOneFloorParsingField(), QStringLiteral("result"));
    // setMyRequestURL replaces the built address entirely.
    baidu.setMyRequestURL(QStringLiteral("https://other.example/asr"));
    EXPECT_EQ(baidu.requestURL(), QStringLiteral("https://other.example/asr"));
    EXPECT_TRUE(baidu.requiredSettings().isEmpty());

    KXiFlyAsrNetScene ifly;
    EXPECT_EQ(ifly.requestURL(), QStringLiteral("https://rest.example/v1/service/v1/iat"));
    EXPECT_EQ(ifly.httpMethod(), QStringLiteral("POST"));
    EXPECT_EQ(ifly.resultCodeParsingField(), QStringLiteral("code"));
    EXPECT_EQ(ifly.resultMessageParsingField(), QStringLiteral("desc"));
    EXPECT_EQ(ifly.resultDataOneFloorParsingField(), QStringLiteral("data"));
    // Unset so later tests build their own addresses.
    EXPECT_EQ(ifly.resultBackType(), 2);
    qunsetenv("SORVEL_BAIDU_SPEECH_BASE_URL");
    qunsetenv("SORVEL_IFLYTEK_REST_BASE_URL");
}

}  // namespace
}  // namespace sorvel
