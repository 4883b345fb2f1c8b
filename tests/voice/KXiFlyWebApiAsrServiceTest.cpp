/*
 * Exercises the web-API dictation recogniser against a local peer that checks each connection's
 * signature and records the kind of every frame and every audio byte it receives. SetUp points the
 * recogniser at that peer through environment variables and puts the mouse in Bluetooth-only mode.
 * Audio therefore comes from packets pushed into the shared BluetoothManager between eventStart,
 * evenStop and the packet after the release. Each test scripts the peer's replies, calls
 * beginAsrRecognition and endAsrRecognition, and waits for the recording delegate's final report.
 * The byte counts assume that each 32-byte device packet becomes 256 bytes of audio on the wire.
 */
#include "voice/recognisers/KXiFlyWebApiAsrService.h"

#include "device/BluetoothManager.h"
#include "fakes/FakeMicrophone.h"
#include "fakes/RecordingAsrDelegate.h"
#include "fakes/VirtualScheduler.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "servers/IFlyDictationPeer.h"
#include "support/AudioFixtures.h"
#include "voice/recognisers/BluetoothTailWait.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTest>

using namespace sorvel;
using sorvel::test::IFlyDictationPeer;

namespace {

// The recogniser reads the same key and secret from the environment that the peer is built with,
// so the peer's signature check passes. Putting a different secret in the environment makes it
// fail.
constexpr char kApiKey[] = "0123456789abcdef0123456789abcdef";
constexpr char kApiSecret[] = "fedcba9876543210fedcba9876543210";

class KXiFlyWebApiAsrServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // These variables point the recogniser at the in-process peer over an unencrypted
        // WebSocket instead of a remote host.
        qputenv("SORVEL_IFLYTEK_IAT_HOST", peer.host().toUtf8());
        qputenv("SORVEL_IFLYTEK_IAT_APP_ID", "5d2f27bf");
        qputenv("SORVEL_IFLYTEK_IAT_API_KEY", kApiKey);
        qputenv("SORVEL_IFLYTEK_IAT_API_SECRET", kApiSecret);
        qputenv("SORVEL_IFLYTEK_IAT_SCHEME", "ws");
        recogniser()->setDelagate(&delegate);
        // The mouse is connected over Bluetooth only, so the recogniser streams the link's audio.
        KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setDeviceConnectionMode(2);
    }
    void TearDown() override {
        // Removes all five variables so no setting carries over into the next test. The
        // missing-settings test relies on one of them being absent.
        for (const char* name : {"HOST", "APP_ID", "API_KEY", "API_SECRET", "SCHEME"}) {
            qunsetenv(QByteArray("SORVEL_IFLYTEK_IAT_") + name);
        }
    }

    static KXiFlyWebApiAsrService* recogniser() {
        return KXiFlyWebApiAsrService::sharedKXiFlyWebApiAsrService();
    }
    static BluetoothManager* link() { return BluetoothManager::sharedBluetoothManager(); }

    // The peer has accepted the recognition's connection (the first of the test unless told otherwise).
    bool waitForConnection(int count = 1) {
        // The count covers every connection the peer has accepted so far. A test that runs several
        // rounds passes the previous count plus one.
        return QTest::qWaitFor([&] { return peer.connectionCount() >= count; }, 5000);
    }
    static test::FakeMicrophone& microphone() {
        // The cast assumes that the Microphone installed in the seam is the test fake.
        return static_cast<test::FakeMicrophone&>(Seam<Microphone>::get());
    }

    IFlyDictationPeer peer{kApiKey, kApiSecret};
    test::RecordingAsrDelegate delegate;
};

}  // namespace

TEST_F(KXiFlyWebApiAsrServiceTest, StreamsTheMousesAudioAndReportsPartialAndFinalTexts) {
    // The peer answers the first frame with a partial to append, and the last frame with a final
    // text to replace it.
    peer.setResultsAfterFirstFrame({IFlyDictationPeer::result("hello", "apd", false)});
    peer.setResultsAfterLastFrame({IFlyDictationPeer::result("hello world", "rpl", true)});
    const QByteArray frames = test::deviceFixture("hello.sbc");
    ASSERT_GE(frames.size(), 32 * 40);

    recogniser()->beginAsrRecognition();
    ASSERT_TRUE(waitForConnection());
    link()->eventStart();
    // The offsets 0, 160, …, 800 send six messages of five packets each, 30 packets in all, before
    // the release.
    for (int offset = 0; offset < 32 * 30; offset += 32 * 5) {
        link()->receivedMessage(frames.mid(offset, 32 * 5));
    }
    link()->evenStop();
    link()->receivedMessage(frames.mid(32 * 30, 32 * 5));  // flagged as the last packet
    recogniser()->endAsrRecognition();

    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.hasFinal(); }, 5000));
    ASSERT_EQ(peer.connectionCount(), 1);
    const IFlyDictationPeer::Connection& connection = peer.connections().first();
    EXPECT_TRUE(connection.signatureValid);
    EXPECT_TRUE(connection.problem.isEmpty()) << qPrintable(connection.problem);
    EXPECT_EQ(connection.frameKinds.first(), "first");
    // The stream opens with a first frame and closes with exactly one last frame, with no frame
    // after it.
    EXPECT_EQ(connection.frameKinds.count("last"), 1);
    EXPECT_EQ(connection.frameKinds.last(), "last");
    // The audio of the packet flagged as the last one is sent too: 35 frames of 8 ms each.
    EXPECT_EQ(connection.audio.size(), 35 * 256);
    // Push-to-talk is on unless disabled, so the first frame's business section carries ptt 1.
    EXPECT_EQ(connection.firstFrame()["business"].toObject()["ptt"].toInt(), 1)
        << connection.firstFrameBytes.constData();

    ASSERT_EQ(delegate.reports.size(), 2u);
    EXPECT_EQ(delegate.reports[0].text, "hello");
    EXPECT_EQ(delegate.reports[0].type, AsrResultTypeAppend);
    // The final text is reported as "helloworld", without the space in the peer's "hello world".
    // Its finalApply replaces the earlier appended partial.
    EXPECT_EQ(delegate.reports[1].text, "helloworld");
    EXPECT_EQ(delegate.reports[1].type, AsrResultTypeFinal);
    EXPECT_EQ(delegate.reports[1].finalApply, AsrResultTypeReplace);
    EXPECT_TRUE(delegate.errors.isEmpty());
    // After the final text, the recogniser closes the connection itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer.connections().first().closedByClient; }, 5000));
}

TEST_F(KXiFlyWebApiAsrServiceTest, ALastPacketAtOnceStillSendsAFirstFrameBeforeTheOnlyLastFrame) {
    // With push-to-talk turned off, the first frame must carry ptt 0.
    LanguageManger::sharedLanguageManger()->setEnablePtt(false);
    peer.setResultsAfterLastFrame({IFlyDictationPeer::result("", "apd", true)});
    recogniser()->beginAsrRecognition();
    ASSERT_TRUE(waitForConnection());
    link()->eventStart();
    link()->evenStop();
    // The release comes before any audio, so the only packets arrive as the last one. The
    // recogniser must still send a first frame before the last frame.
    link()->receivedMessage(test::deviceFixture("hello.sbc").left(32 * 5));
    recogniser()->endAsrRecognition();
    // A second end call must not add another last frame: the frame kinds stay exactly first, then
    // last.
    recogniser()->endAsrRecognition();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.hasFinal(); }, 5000));
    const IFlyDictationPeer::Connection& connection = peer.connections().first();
    EXPECT_EQ(connection.frameKinds, (QStringList{"first", "last"}));
    EXPECT_EQ(connection.audio.size(), 5 * 256);
    EXPECT_EQ(connection.firstFrame()["business"].toObject()["ptt"].toInt(), 0);
    EXPECT_TRUE(connection.problem.isEmpty()) << qPrintable(connection.problem);
}

TEST_F(KXiFlyWebApiAsrServiceTest, AReleaseBeforeTheConnectionOpensEndsTheStreamWhenItOpens) {
    peer.setResultsAfterLastFrame({IFlyDictationPeer::result("", "apd", true)});
    recogniser()->beginAsrRecognition();
    // The end call comes before the connection is open, yet the peer still receives a first frame
    // and then a last frame, with no audio between them.
    recogniser()->endAsrRecognition();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.hasFinal(); }, 5000));
    EXPECT_EQ(peer.connections().first().frameKinds, (QStringList{"first", "last"}));
    EXPECT_TRUE(peer.connections().first().audio.isEmpty());
}

// The audio is kept from the begin: what the mouse sends while the connection opens goes out first, and a
// press so short that it ends before the open still delivers all of its audio.
TEST_F(KXiFlyWebApiAsrServiceTest, AudioBeforeTheOpenIsSentFirst) {
    peer.setResultsAfterLastFrame({IFlyDictationPeer::result("hello", "apd", true)});
    const QByteArray frames = test::deviceFixture("hello.sbc");
    // The same sequence runs twice: once with the release after the connection opened, once with
    // the release so early that every packet arrives before the open.
    for (bool shortPress : {false, true}) {
        SCOPED_TRACE(shortPress ? "released before the open" : "released after the open");
        test::RecordingAsrDelegate reports;
        recogniser()->setDelagate(&reports);
        // The peer keeps every connection of the test, so this round's connection sits at the
        // previous count.
        const int index = peer.connectionCount();
        recogniser()->beginAsrRecognition();
        link()->eventStart();
        link()->receivedMessage(frames.left(32 * 5));  // before the connection opens
        link()->receivedMessage(frames.mid(32 * 5, 32 * 5));
        if (!shortPress) {
            ASSERT_TRUE(waitForConnection(index + 1));
            // The pause gives the buffered audio time to go out before the third message arrives.
            QTest::qWait(50);
            link()->receivedMessage(frames.mid(32 * 10, 32 * 5));
        }
        link()->evenStop();
        link()->receivedMessage(frames.mid(32 * 15, 32 * 5));  // the last packet
        recogniser()->endAsrRecognition();
        ASSERT_TRUE(QTest::qWaitFor([&] { return reports.hasFinal(); }, 5000));
        const IFlyDictationPeer::Connection& connection = peer.connections()[index];
        EXPECT_TRUE(connection.problem.isEmpty()) << qPrintable(connection.problem);
        EXPECT_EQ(connection.frameKinds.first(), "first");
        EXPECT_EQ(connection.frameKinds.count("last"), 1);
        // The short press sends three messages of five packets, which is 15 packets. The long
        // press sends four messages, 20 packets. Each packet counts 256 bytes.
        EXPECT_EQ(connection.audio.size(), (shortPress ? 15 : 20) * 256);
        // Clears the link's PCM callback so the next round's begin finds the link as the pipeline
        // leaves it.
        link()->setPcmCallBack({});
    }
}

TEST_F(KXiFlyWebApiAsrServiceTest, TheMicrophonesFirstWordsAreKept) {
    // Mode 0 takes the audio from the microphone seam instead of the Bluetooth link.
    KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setDeviceConnectionMode(0);
    peer.setResultsAfterLastFrame({IFlyDictationPeer::result("hello", "apd", true)});
    QByteArray spoken;
    // Three 1280-byte chunks, each filled with a different byte, so the order of the audio on the
    // wire can be compared byte for byte.
    for (char c : {'a', 'b', 'c'}) {
        spoken += QByteArray(1280, c);
    }
    // The fake microphone still holds these 640 bytes when it is stopped, and they must reach the
    // peer.
    microphone().pendingAtStop = QByteArray(640, 'd');
    recogniser()->beginAsrRecognition();
    microphone().feed(spoken);  // before the connection opens
    recogniser()->endAsrRecognition();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.hasFinal(); }, 5000));
    const IFlyDictationPeer::Connection& connection = peer.connections().first();
    // The audio comes to 3 × 1280 spoken bytes, plus 640 pending bytes, plus 640 bytes of padding,
    // which is 5120 bytes or four whole chunks. The frames are first, three middles and last.
    EXPECT_EQ(connection.frameKinds, (QStringList{"first", "middle", "middle", "middle", "last"}));
    // The capture hands over whole 40 ms chunks: the last one is filled up with silence.
    EXPECT_EQ(connection.audio, spoken + QByteArray(640, 'd') + QByteArray(640, '\0'));
    // Ending the recognition stops the capture exactly once.
    EXPECT_EQ(microphone().stopCount, 1);
}

// The dictation service hears the chosen speech language in its own code; only Chinese has an accent.
TEST_F(KXiFlyWebApiAsrServiceTest, TheChosenLanguageIsSent) {
    peer.setResultsAfterLastFrame({IFlyDictationPeer::result("", "apd", true)});
    // The codes are stored with different separators and cases. The first frame must carry each
    // one exactly as stored, and only zh-cn adds the mandarin accent.
    const QList<QPair<QString, QString>> cases{
        {"ja_jp", ""}, {"ko_kr", ""}, {"ru-ru", ""}, {"zh-cn", "mandarin"}};
    for (const auto& [language, accent] : cases) {
        test::RecordingAsrDelegate reports;
        recogniser()->setDelagate(&reports);
        LanguageManger::sharedLanguageManger()->setAudioLanguage(language);
        // The index of this language's connection in the peer's cumulative list.
        const int index = peer.connectionCount();
        recogniser()->beginAsrRecognition();
        recogniser()->endAsrRecognition();
        ASSERT_TRUE(QTest::qWaitFor([&] { return reports.hasFinal(); }, 5000)) << qPrintable(language);
        const QJsonObject business = peer.connections()[index].firstFrame()["business"].toObject();
        EXPECT_EQ(business["language"].toString(), language);
        EXPECT_EQ(business["accent"].toString(), accent) << qPrintable(language);
    }
}

TEST_F(KXiFlyWebApiAsrServiceTest, ServiceErrorsAreSkippedAndAFailedConnectionIsReportedOnce) {
    // The first reply carries an error code. The recogniser skips it, so the only report is the
    // later "ok" final.
    peer.setResultsAfterFirstFrame({IFlyDictationPeer::result("x", "apd", false, 10165)});
    peer.setResultsAfterLastFrame({IFlyDictationPeer::result("ok", "apd", true)});
    recogniser()->beginAsrRecognition();
    ASSERT_TRUE(waitForConnection());
    link()->eventStart();
    link()->receivedMessage(test::deviceFixture("hello.sbc").left(32 * 5));
    recogniser()->endAsrRecognition();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.hasFinal(); }, 5000));
    ASSERT_EQ(delegate.reports.size(), 1u);
    EXPECT_EQ(delegate.reports[0].text, "ok");

    // A wrong secret: the peer refuses the connection, the recognition ends with one error and no final text.
    qputenv("SORVEL_IFLYTEK_IAT_API_SECRET", "wrong");
    // After the restart, the Bluetooth-only mode that SetUp chose is set again before the next
    // begin.
    test::TestEnvironment::restartProgram();
    test::RecordingAsrDelegate refused;
    recogniser()->setDelagate(&refused);
    KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setDeviceConnectionMode(2);
    recogniser()->beginAsrRecognition();
    // The refusal ends in an error without any end call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !refused.errors.isEmpty(); }, 5000));
    recogniser()->endAsrRecognition();
    QTest::qWait(100);
    // The end call after the refusal adds no second error and no final text.
    EXPECT_EQ(refused.errors.size(), 1);
    EXPECT_FALSE(refused.hasFinal());
    // The peer saw the connection, but its signature did not match the peer's secret.
    EXPECT_FALSE(peer.connections().last().signatureValid);
}

TEST_F(KXiFlyWebApiAsrServiceTest, MissingSettingsFailAtOnceWithoutConnecting) {
    // Settings are checked before connecting. The error names the missing setting, and the peer
    // never counts a connection.
    qunsetenv("SORVEL_IFLYTEK_IAT_API_SECRET");
    recogniser()->beginAsrRecognition();
    ASSERT_EQ(delegate.errors.size(), 1);
    EXPECT_TRUE(delegate.errors.first().contains("iflytek_iat/api_secret"));
    QTest::qWait(50);
    EXPECT_EQ(peer.connectionCount(), 0);
}

// The release reaches the recogniser before the mouse's last audio notification: the last frame waits for
// that packet (and carries its audio), or for a short while when the mouse sends nothing more.
TEST_F(KXiFlyWebApiAsrServiceTest, TheLastFrameWaitsForTheMousesLastPacketAfterTheRelease) {
    // Time is virtual from here on, so the wait for the tail packet runs out only when the test
    // advances the clock.
    auto& clock = Seam<Scheduler>::install(std::make_unique<test::VirtualScheduler>());
    for (bool tailComes : {true, false}) {
        SCOPED_TRACE(tailComes ? "the last packet comes" : "no last packet");
        const int index = peer.connectionCount();
        link()->setPcmCallBack({});  // as the pipeline does on the final text
        recogniser()->beginAsrRecognition();
        ASSERT_TRUE(waitForConnection(index + 1));
        link()->eventStart();
        link()->receivedMessage(test::deviceFixture("hello.sbc").left(32 * 5));
        link()->evenStop();  // the release
        recogniser()->endAsrRecognition();
        // After the release and the end call, the last frame is still held back.
        QTest::qWait(50);
        EXPECT_FALSE(peer.connections()[index].frameKinds.contains("last"));
        if (tailComes) {
            link()->receivedMessage(test::deviceFixture("hello.sbc").mid(32 * 5, 32 * 2));
        } else {
            // Advancing by exactly WaitMs lets the held last frame go out without a tail packet.
            clock.advance(BluetoothTailWait::WaitMs);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer.connections()[index].frameKinds.contains("last"); }));
        EXPECT_EQ(peer.connections()[index].frameKinds.count("last"), 1);
        // With the tail, 5 packets plus 2 tail packets make 7. Without it, only the 5 sent before
        // the release count.
        EXPECT_EQ(peer.connections()[index].audio.size(), (tailComes ? 7 : 5) * 256);
    }
}
