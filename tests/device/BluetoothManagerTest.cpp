#include "device/BluetoothManager.h"

#include "device/DpiManger.h"
#include "fakes/RecordingKeyDispatcher.h"
#include "fakes/VirtualScheduler.h"
#include "foundation/KXUserInfoData.h"
#include "platform/NotificationCenter.h"
#include "support/AudioFixtures.h"
#include "support/ScriptedMouse.h"

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::test;

namespace {

struct Delivery {
    QByteArray pcm;
    bool last;
};

class BluetoothManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scheduler = &Seam<Scheduler>::install(std::make_unique<VirtualScheduler>());
        dispatcher = &Seam<KeyDispatcher>::install(std::make_unique<RecordingKeyDispatcher>());
        frames = deviceFixture("tone.sbc");
        ASSERT_EQ(frames.size(), 800);
    }

    BluetoothManager* manager() { return BluetoothManager::sharedBluetoothManager(); }
    KXMouseInfoItem* mouse() { return KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem(); }

    void listen() {
        manager()->blePcmAudioCallBack([this](const QByteArray& pcm, bool last) {
            deliveries.push_back({pcm, last});
        });
    }
    // An audio notification of `count` frames of the tone, starting at frame `first`.
    QByteArray audio(int count, int first = 0) const { return frames.mid(first * 32, count * 32); }
    int count(const QString& notification) { return posted.count(notification); }
    void watch(const QString& notification) {
        NotificationCenter::defaultCenter().addObserver(notification,
                                                        [this](const Notification& n) { posted << n.name; });
    }

    VirtualScheduler* scheduler = nullptr;
    RecordingKeyDispatcher* dispatcher = nullptr;
    QByteArray frames;
    std::vector<Delivery> deliveries;
    QStringList posted;
};

}  // namespace

TEST_F(BluetoothManagerTest, TwoFramesGiveOneDeliveryOfTheirPcm) {
    listen();
    manager()->receivedMessage(audio(2));
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].pcm.size(), 512);
    EXPECT_FALSE(deliveries[0].last);
    // The notification carries no key; the dispatcher still hears of it, as a Bluetooth event.
    ASSERT_EQ(dispatcher->calls.size(), 1u);
    EXPECT_EQ(dispatcher->calls[0], std::make_pair(PressType{0}, true));
}

TEST_F(BluetoothManagerTest, CutsNotificationsIntoFramesAndSkipsBadOnes) {
    listen();
    // 70 bytes: two frames and 6 dropped bytes.
    manager()->receivedMessage(audio(3).left(70));
    // A bad second frame costs only that frame.
    QByteArray damaged = audio(3, 2);
    damaged[32] = '\x00';
    manager()->receivedMessage(damaged);
    // Every frame bad: nothing is delivered.
    QByteArray allBad = audio(2, 5);
    allBad[32 + 3] = static_cast<char>(allBad[32 + 3] ^ 0x5A);
    allBad[0 + 3] = static_cast<char>(allBad[0 + 3] ^ 0x5A);
    manager()->receivedMessage(allBad);
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].pcm.size(), 512);
    EXPECT_EQ(deliveries[1].pcm.size(), 512);
}

TEST_F(BluetoothManagerTest, KeptPcmIsHandedOverFirstOnceSomeoneListens) {
    manager()->receivedMessage(audio(2));
    EXPECT_EQ(manager()->noSendData().size(), 512);
    listen();
    manager()->receivedMessage(audio(1, 2));
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].pcm.size(), 512);
    EXPECT_EQ(deliveries[1].pcm.size(), 256);
    EXPECT_TRUE(manager()->noSendData().isEmpty());
}

TEST_F(BluetoothManagerTest, StopCodeLetsOneMoreNotificationThroughMarkedLastThenCloses) {
    listen();
    manager()->receivedMessage(keyReport(0x21));
    manager()->receivedMessage(audio(1, 0));
    manager()->receivedMessage(keyReport(0x22));
    manager()->receivedMessage(audio(1, 1));
    manager()->receivedMessage(audio(1, 2));  // dropped: the gate is closed
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_FALSE(deliveries[0].last);
    EXPECT_TRUE(deliveries[1].last);
    EXPECT_TRUE(manager()->notSend());
    // Every start code opens the gate again.
    for (quint8 start : {0x21, 0x23, 0x25, 0x27, 0x31, 0x51, 0x52}) {
        manager()->receivedMessage(keyReport(0x22));
        manager()->receivedMessage(audio(1, 3));
        manager()->receivedMessage(keyReport(start));
        EXPECT_FALSE(manager()->notSend()) << int(start);
        const size_t before = deliveries.size();
        manager()->receivedMessage(audio(1, 4));
        ASSERT_EQ(deliveries.size(), before + 1) << int(start);
        EXPECT_FALSE(deliveries.back().last) << int(start);
    }
    const std::vector<std::pair<PressType, bool>> firstCodes(dispatcher->calls.begin(),
                                                             dispatcher->calls.begin() + 3);
    EXPECT_EQ(firstCodes, (std::vector<std::pair<PressType, bool>>{{21, true}, {0, true}, {22, true}}));
}

TEST_F(BluetoothManagerTest, StopCodeFromTheUsbLinkClosesTheGateToo) {
    listen();
    EXPECT_EQ(manager()->getEventWith(keyReport(0x24)), 24);
    manager()->receivedMessage(audio(1));
    manager()->receivedMessage(audio(1, 1));
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_TRUE(deliveries[0].last);
    // getEventWith itself never reaches the dispatcher: the USB link hands its codes over itself.
    EXPECT_EQ(dispatcher->calls.size(), 2u);
}

TEST_F(BluetoothManagerTest, AudioKeptAfterAStopNeverLeadsTheNextRecognition) {
    manager()->receivedMessage(keyReport(0x21));
    manager()->receivedMessage(audio(2));
    manager()->receivedMessage(keyReport(0x22));  // drops what was kept
    EXPECT_TRUE(manager()->noSendData().isEmpty());
    manager()->receivedMessage(audio(1, 2));  // the last packet, kept: nobody listens
    EXPECT_EQ(manager()->noSendData().size(), 256);
    manager()->receivedMessage(keyReport(0x23));  // a new press: the stale audio goes
    EXPECT_TRUE(manager()->noSendData().isEmpty());
    manager()->receivedMessage(audio(1, 3));
    listen();
    manager()->receivedMessage(audio(1, 4));
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].pcm.size(), 256);  // only the audio of this press
    EXPECT_FALSE(deliveries[0].last);
}

TEST_F(BluetoothManagerTest, KeptAudioIsCappedAtSixtySeconds) {
    // 25 frames of 8 ms each per notification; 301 notifications are more than 60 s.
    for (int i = 0; i < 301; ++i) {
        manager()->processAudioData(frames);
    }
    EXPECT_EQ(manager()->noSendData().size(), BluetoothManager::MaxKeptPcmBytes);
    // The oldest audio goes first: what was kept moves up by one notification.
    const qsizetype notification = 25 * 256;
    const QByteArray before = manager()->noSendData();
    manager()->processAudioData(frames);
    EXPECT_EQ(manager()->noSendData().size(), BluetoothManager::MaxKeptPcmBytes);
    EXPECT_EQ(manager()->noSendData().left(before.size() - notification), before.mid(notification));
}

TEST_F(BluetoothManagerTest, ClassifiesShortAndAmbiguousNotifications) {
    // A 20-byte notification that begins like audio but is too short for a frame is read for its key code.
    QByteArray looksLikeAudio = audio(1).left(20);
    looksLikeAudio[5] = 0x21;
    EXPECT_EQ(manager()->bleEventWithString(manager()->hajkdhaosd(looksLikeAudio), looksLikeAudio), 21);
    // Fewer than 6 bytes: nothing, but the dispatcher and the event callback still hear of it.
    QStringList events;
    manager()->bleEventCallBack([&](const QString& text, const QByteArray&) { events << text; });
    manager()->receivedMessage(QByteArray::fromHex("0a0102"));
    EXPECT_EQ(events, QStringList{"0a0102"});
    EXPECT_EQ(dispatcher->calls.back(), std::make_pair(PressType{0}, true));
}

TEST_F(BluetoothManagerTest, DeviceInfoReplyFillsTheMouseRecord) {
    watch("HadDeviceSnInfoNotification");
    watch("RefreshViewNotification");
    manager()->setTwoByteModelProbe([] { return true; });
    // connected, battery 80, DPI code 46, byte 6 = 9 (lighting on, model low byte), sensor 2, version 5,
    // model high byte 1, serial 12 34 56 78 9a bc.
    const QByteArray reply = QByteArray::fromHex("0a01aa502e0009020501123456789abc");
    manager()->receivedMessage(reply);
    EXPECT_EQ(dispatcher->calls.back(), std::make_pair(PressType{1}, true));
    EXPECT_EQ(mouse()->power(), 80);
    EXPECT_EQ(mouse()->dpi(), 46);
    EXPECT_EQ(mouse()->led(), 1);
    EXPECT_EQ(mouse()->type(), 2);
    EXPECT_EQ(mouse()->dualModeDeviceType(), 2u);
    EXPECT_EQ(mouse()->deviceNum(), 265);
    EXPECT_EQ(mouse()->softwareVersion(), "5");
    EXPECT_EQ(mouse()->sn(), "kxwo120056789abc");
    EXPECT_EQ(DpiManger::sharedDpiManger()->getMouseDpiArray(),
              (QStringList{"800dpi", "1200dpi", "1600dpi", "2400dpi"}));
    EXPECT_EQ(posted, QStringList{"HadDeviceSnInfoNotification"});
    scheduler->advance(999);
    EXPECT_EQ(count("RefreshViewNotification"), 0);
    scheduler->advance(1);
    EXPECT_EQ(count("RefreshViewNotification"), 1);

    // While a serial is known, a reply changes nothing.
    QByteArray other = reply;
    other[3] = 10;
    EXPECT_EQ(manager()->bleEventWithString(manager()->hajkdhaosd(other), other), 0);
    EXPECT_EQ(mouse()->power(), 80);
}

TEST_F(BluetoothManagerTest, ReplyWithoutSerialUpdatesAllButTheSerial) {
    watch("HadDeviceSnInfoNotification");
    watch("RefreshViewNotification");
    // One-byte model form without the probe: byte 7 = 0x23, byte 9 = 0x10 give 0x12.
    const QByteArray reply = QByteArray::fromHex("0a00aa32010000230710123456789a");
    ASSERT_EQ(reply.size(), 15);
    EXPECT_EQ(manager()->bleEventWithString(manager()->hajkdhaosd(reply), reply), 1);
    EXPECT_EQ(mouse()->deviceNum(), 18);
    EXPECT_EQ(mouse()->type(), 3);
    EXPECT_EQ(mouse()->led(), 0);
    EXPECT_TRUE(mouse()->sn().isEmpty());
    scheduler->advance(1000);
    EXPECT_EQ(posted, QStringList{"RefreshViewNotification"});
    // Such a mouse's next reply is taken in again.
    EXPECT_EQ(manager()->bleEventWithString(manager()->hajkdhaosd(reply), reply), 1);
}

TEST_F(BluetoothManagerTest, ReplyShorterThanItsFieldsIsIgnored) {
    watch("RefreshViewNotification");
    mouse()->setPower(42);
    for (int size = 6; size < 10; ++size) {
        const QByteArray reply = QByteArray::fromHex("0a01aa502e0009020501").left(size);
        EXPECT_EQ(manager()->bleEventWithString(manager()->hajkdhaosd(reply), reply), 0) << size;
    }
    scheduler->advance(2000);
    EXPECT_EQ(mouse()->power(), 42);
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(BluetoothManagerTest, CallbackMayClearItselfWhileBeingCalled) {
    int calls = 0;
    manager()->receivedMessage(audio(1));  // kept
    manager()->setPcmCallBack([&](const QByteArray&, bool) {
        ++calls;
        manager()->setPcmCallBack(nullptr);
    });
    manager()->receivedMessage(audio(1, 1));
    EXPECT_EQ(calls, 1);
    // The notification's own PCM is kept for the next listener instead of being lost.
    EXPECT_EQ(manager()->noSendData().size(), 256);
}

TEST(BluetoothManagerText, HexTextToBytes) {
    EXPECT_EQ(BluetoothManager::stringToByte("0a 04 a0"), QByteArray::fromHex("0a04a0"));
    EXPECT_EQ(BluetoothManager::stringToByte(""), QByteArray());
    EXPECT_FALSE(BluetoothManager::stringToByte("0a4").has_value());
    EXPECT_FALSE(BluetoothManager::stringToByte("0g").has_value());
}
