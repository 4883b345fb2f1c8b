// The main road of the program, from the bytes of the mouse to text pasted into another X client: the real
// links, key dispatcher, voice pipeline, recognisers and windows, with loopback recognition services, the
// fake Bluetooth central and HID backend in place of the hardware, and real XTest keys and clipboard.
#include "device/BluetoothManager.h"
#include "device/DeviceConfigManger.h"
#include "device/MouseReport.h"
#include "device/UsbManager.h"
#include "fakes/FakeMicrophone.h"
#include "foundation/LanguageManger.h"
#include "platform/Seam.h"
#include "platform/linux/BluezCentral.h"
#include "platform/linux/LinuxPermissionProbe.h"
#include "platform/linux/PocketsphinxRecognizer.h"
#include "platform/linux/QtClipboard.h"
#include "platform/linux/XTestKeySynthesizer.h"
#include "servers/AiuiPeer.h"
#include "servers/IFlyDictationPeer.h"
#include "support/MockBluez.h"
#include "support/PasteTargetProcess.h"
#include "support/PrivatePulseAudio.h"
#include "support/ScriptedMouse.h"
#include "support/SpeechFixture.h"
#include "support/TestEnvironment.h"
#include "voice/keyflow/LinkedVoiceDeviceServices.h"
#include "voice/keyflow/PressEventDispatcher.h"
#include "voice/recognisers/SharedAsrServiceFactory.h"
#include "voice/windows/KXSpeechViewShow.h"
#include "voice/windows/SpeechParsingManager.h"
#include "voice/windows/SpeechTextWindow.h"
#include "voice/windows/TextWindowServices.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

using namespace sorvel;
using namespace sorvel::test;

namespace {

constexpr const char* kAppId = "5f3a9c21";
constexpr const char* kApiKey = "0123456789abcdef0123456789abcdef";
constexpr const char* kApiSecret = "fedcba9876543210fedcba9876543210";
constexpr int kFrameSize = MouseReport::SbcFrameSize;

class MainRoad : public testing::Test {
  protected:
    void SetUp() override {
        // The services' settings first, before any thread of the program could read the environment.
        setVariable("SORVEL_AIUI_BASE_URL", aiui.baseUrl());
        setVariable("SORVEL_AIUI_APP_ID", kAppId);
        setVariable("SORVEL_AIUI_API_KEY", kApiKey);
        setVariable("SORVEL_IFLYTEK_IAT_HOST", dictation.host());
        setVariable("SORVEL_IFLYTEK_IAT_APP_ID", kAppId);
        setVariable("SORVEL_IFLYTEK_IAT_API_KEY", kApiKey);
        setVariable("SORVEL_IFLYTEK_IAT_API_SECRET", kApiSecret);
        setVariable("SORVEL_IFLYTEK_IAT_SCHEME", "ws");

        // The program's own composition, with the hardware and the services on this machine's stand-ins.
        Seam<Clipboard>::install(std::make_unique<QtClipboard>());
        keys = &Seam<KeySynthesizer>::install(std::make_unique<XTestKeySynthesizer>());
        Seam<OnDeviceSpeechRecognizer>::install(std::make_unique<PocketsphinxRecognizer>());
        Seam<AsrServiceFactory>::install(std::make_unique<SharedAsrServiceFactory>());
        Seam<KeyDispatcher>::install(std::make_unique<PressEventDispatcher>());
        Seam<VoiceDeviceServices>::install(std::make_unique<LinkedVoiceDeviceServices>());
        microphone = &static_cast<FakeMicrophone&>(Seam<Microphone>::get());
        central = &static_cast<FakeBleCentral&>(Seam<BleCentral>::get());
        hid = &static_cast<FakeHidManager&>(Seam<HidManager>::get());
        DeviceConfigManger::sharedDeviceConfigManger()->getAllConfigDatas();
        LanguageManger::sharedLanguageManger();
        connectTextWindowServices();

        ASSERT_TRUE(target.waitUntilReady());
    }
    void TearDown() override {
        for (const QByteArray& name : setNames) {
            qunsetenv(name.constData());
        }
    }

    void setVariable(const char* name, const QString& value) {
        qputenv(name, value.toUtf8());
        setNames << name;
    }
    // The text that the recognised-text window shows while it is on screen.
    static QString liveText() {
        auto* window =
            static_cast<SpeechTextWindow*>(SpeechParsingManager::sharedSpeechParsingManager()->window());
        return window->isVisible() ? window->sourceText() : QString();
    }
    // Plugs the receiver in on a machine without any microphone: the receiver's own audio needs none. The
    // receiver is a keyboard too: what it types reaches the focused window like any key.
    bool plugInWithoutMicrophone(ScriptedUsbReceiver& receiver) {
        PrivatePulseAudio::pointAtNoServer(TestEnvironment::home());
        Seam<PermissionProbe>::install(std::make_unique<LinuxPermissionProbe>());
        microphone = &Seam<Microphone>::install(std::make_unique<FakeMicrophone>(false));
        receiverKeyboard = std::make_unique<XTestKeySynthesizer>();
        receiver.onTypePaste = [this] { receiverKeyboard->tap(SynthKey::V, SynthModifierControl); };
        return receiver.plugIn();
    }
    // Whether the "speak" prompt or the recognised-text window is still on screen.
    static bool voiceWindowsShown() {
        return KXSpeechViewShow::sharedKXSpeechViewShow()->speechWindow()->isVisible() ||
               SpeechParsingManager::sharedSpeechParsingManager()->window()->isVisible();
    }
    bool waitForLiveText(const QString& text) {
        return QTest::qWaitFor([&] { return liveText() == text; }, 10000);
    }
    bool waitForAiuiAudio(int messages, int connection = 0) {
        return QTest::qWaitFor(
            [&] {
                return aiui.connectionCount() > connection &&
                       aiui.connections()[connection].audioMessages.size() >= messages;
            },
            10000);
    }
    // A press whose link goes away, then a dictation once the link is back: the first recognition hears the
    // phrase's first frames and recognises kDropped, the second hears the rest and recognises kSpoken.
    static constexpr const char* kDropped = "words before the drop";
    static constexpr const char* kSpoken = "hello from the voice mouse";
    static constexpr qsizetype kSplit = 140 * kFrameSize;
    static qsizetype splitPcm() { return phraseDecodedPcm().size() * kSplit / phraseSbc().size(); }
    void scriptRecognitionsAroundADrop() {
        aiui.setScriptOnEnd(0, {AiuiPeer::result(kDropped, "rpl", true)});
        aiui.setScriptOnEnd(1, {AiuiPeer::result(kSpoken, "rpl", true)});
    }
    // The first recognition runs: its partial text is shown live and the service has all its audio.
    bool firstRecognitionRuns() {
        if (!waitForAiuiAudio(1)) {
            return false;
        }
        aiui.send(0, AiuiPeer::result("words", "apd", false));
        return waitForLiveText("words") &&
               QTest::qWaitFor([&] { return aiui.connections()[0].audio.size() == splitPcm(); }, 10000);
    }
    // The link went during a press: within 3 s the prompt and the live-text window are gone, the service has
    // the end of the audio so far, and what it recognised is pasted as on a release.
    void expectTheRecognitionEndedAsOnARelease(const QElapsedTimer& sinceDrop) {
        EXPECT_TRUE(QTest::qWaitFor([] { return !voiceWindowsShown(); }, 3000));
        EXPECT_LE(sinceDrop.elapsed(), 3000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return aiui.connections()[0].endReceived; }, 5000));
        EXPECT_TRUE(target.waitForText(kDropped, 15000)) << qPrintable(target.currentText());
        EXPECT_EQ(pcmMismatch(aiui.connections()[0].audio, phraseDecodedPcm().left(splitPcm())).toStdString(),
                  "");
    }
    // After the link is back, the next dictation was a recognition of its own: a new connection that heard
    // only its own audio, and its text is what followed in the focused window.
    void expectTheNextDictationWasANewRecognition() {
        EXPECT_TRUE(target.waitForText(QString(kDropped) + kSpoken, 15000))
            << qPrintable(target.currentText());
        ASSERT_EQ(aiui.connectionCount(), 2);
        const AiuiPeer::Connection& connection = aiui.connections()[1];
        EXPECT_TRUE(connection.problem.isEmpty()) << qPrintable(connection.problem);
        EXPECT_TRUE(connection.endReceived);
        EXPECT_EQ(pcmMismatch(connection.audio, phraseDecodedPcm().mid(splitPcm())).toStdString(), "");
        EXPECT_EQ(aiui.connections()[0].messagesAfterEnd, 0);
        EXPECT_TRUE(QTest::qWaitFor([] { return !voiceWindowsShown(); }, 3000));
    }

    FakeMicrophone* microphone = nullptr;
    FakeBleCentral* central = nullptr;
    FakeHidManager* hid = nullptr;
    XTestKeySynthesizer* keys = nullptr;
    std::unique_ptr<XTestKeySynthesizer> receiverKeyboard;  // the receiver's keyboard part
    AiuiPeer aiui{kAppId, kApiKey};
    IFlyDictationPeer dictation{kApiKey, kApiSecret};
    PasteTargetProcess target;
    QList<QByteArray> setNames;
};

}  // namespace

TEST_F(MainRoad, BluetoothDictationThroughAiuiIsPastedIntoTheFocusedClient) {
    const QString spoken = "hello from the voice mouse";
    aiui.setScriptOnEnd({AiuiPeer::result(spoken, "rpl", true)});
    const QByteArray sbc = phraseSbc();
    ASSERT_EQ(sbc.size(), 278 * kFrameSize);

    ScriptedBluetoothMouse mouse(*central);
    ASSERT_TRUE(mouse.connect());
    mouse.key(0x21);
    mouse.stream(sbc.left(140 * kFrameSize));
    // While the key is held the service's partial text shows up live.
    ASSERT_TRUE(waitForAiuiAudio(1));
    aiui.send(0, AiuiPeer::result("hello from", "apd", false));
    EXPECT_TRUE(waitForLiveText("hello from")) << qPrintable(liveText());
    mouse.stream(sbc.mid(140 * kFrameSize, 135 * kFrameSize));
    mouse.key(0x22);
    mouse.audio(sbc.right(3 * kFrameSize));  // the notification the mouse sends after the release

    EXPECT_TRUE(target.waitForText(spoken, 15000)) << qPrintable(target.currentText());
    EXPECT_EQ(clipboardSeenByXclip(), spoken);
    EXPECT_EQ(keys->pressedKeyCount(), 0);
    ASSERT_EQ(aiui.connectionCount(), 1);
    const AiuiPeer::Connection& connection = aiui.connections()[0];
    EXPECT_TRUE(connection.problem.isEmpty()) << qPrintable(connection.problem);
    EXPECT_TRUE(connection.endReceived);
    EXPECT_EQ(pcmMismatch(connection.audio, phraseDecodedPcm()).toStdString(), "");
}

TEST_F(MainRoad, UsbReceiverDictationThroughAiuiIsPastedByTheReceiversKeys) {
    const QString spoken = "hello from the voice mouse";
    aiui.setScriptOnEnd({AiuiPeer::result(spoken, "rpl", true)});
    const QByteArray sbc = phraseSbc();

    ScriptedUsbReceiver receiver(*hid);
    ASSERT_TRUE(plugInWithoutMicrophone(receiver));

    receiver.key(0x21);
    // The receiver's audio is heard once the recognition has begun.
    ASSERT_TRUE(QTest::qWaitFor([] { return UsbManager::sharedUsbManager()->hasPcmCallBack(); }, 5000));
    EXPECT_EQ(microphone->startCount, 0);
    receiver.audioFrames(sbc);
    ASSERT_TRUE(waitForAiuiAudio(1));
    aiui.send(0, AiuiPeer::result("hello", "apd", false));
    EXPECT_TRUE(waitForLiveText("hello")) << qPrintable(liveText());
    receiver.key(0x22);

    EXPECT_TRUE(target.waitForText(spoken, 15000)) << qPrintable(target.currentText());
    EXPECT_EQ(receiver.typedPastes(), 1);
    EXPECT_EQ(clipboardSeenByXclip(), spoken);
    EXPECT_EQ(receiverKeyboard->pressedKeyCount(), 0);
    ASSERT_EQ(aiui.connectionCount(), 1);
    const AiuiPeer::Connection& connection = aiui.connections()[0];
    EXPECT_TRUE(connection.problem.isEmpty()) << qPrintable(connection.problem);
    EXPECT_EQ(pcmMismatch(connection.audio, phraseDecodedPcm()).toStdString(), "");
}

TEST_F(MainRoad, BluetoothDictationThroughTheStreamingDictationServiceIsPasted) {
    LanguageManger::sharedLanguageManger()->setAudioLanguage("ja_jp");
    dictation.setResultsAfterFirstFrame({IFlyDictationPeer::result("こんにちは", "apd", false)});
    dictation.setResultsAfterLastFrame({IFlyDictationPeer::result("こんにちは マウス", "rpl", true)});
    const QString spoken = QString::fromUtf8("こんにちはマウス");

    const QByteArray sbc = phraseSbc();
    ScriptedBluetoothMouse mouse(*central);
    ASSERT_TRUE(mouse.connect());
    // The first words come while the connection opens: the link keeps them until the recogniser listens.
    mouse.key(0x21);
    mouse.stream(sbc.left(50 * kFrameSize));
    ASSERT_TRUE(
        QTest::qWaitFor([] { return BluetoothManager::sharedBluetoothManager()->hasPcmCallBack(); }, 5000));
    mouse.stream(sbc.mid(50 * kFrameSize, 100 * kFrameSize));
    EXPECT_TRUE(waitForLiveText(QString::fromUtf8("こんにちは"))) << qPrintable(liveText());
    mouse.stream(sbc.mid(150 * kFrameSize, 125 * kFrameSize));
    mouse.key(0x22);
    mouse.audio(sbc.right(3 * kFrameSize));

    EXPECT_TRUE(target.waitForText(spoken, 15000)) << qPrintable(target.currentText());
    EXPECT_EQ(clipboardSeenByXclip(), spoken);
    EXPECT_EQ(keys->pressedKeyCount(), 0);
    ASSERT_EQ(dictation.connectionCount(), 1);
    const IFlyDictationPeer::Connection& connection = dictation.connections()[0];
    EXPECT_TRUE(connection.signatureValid);
    EXPECT_TRUE(connection.problem.isEmpty()) << qPrintable(connection.problem);
    EXPECT_EQ(connection.frameKinds.count("last"), 1);
    EXPECT_EQ(pcmMismatch(connection.audio, phraseDecodedPcm()).toStdString(), "");
}

TEST_F(MainRoad, BluetoothKeyWithOnDeviceRecognitionOfTheMicrophoneIsPasted) {
    LanguageManger::sharedLanguageManger()->setAudioLanguage("en-US");
    const QByteArray speech = spokenPcm16k("the weather is nice today");
    ASSERT_FALSE(speech.isEmpty());

    ScriptedBluetoothMouse mouse(*central);
    ASSERT_TRUE(mouse.connect());
    mouse.key(0x21);
    ASSERT_TRUE(QTest::qWaitFor([&] { return microphone->startCount == 1; }, 5000));
    for (int offset = 0; offset < speech.size(); offset += 3200) {
        microphone->feed(speech.mid(offset, 3200));
    }
    mouse.key(0x22);

    ASSERT_TRUE(QTest::qWaitFor([&] { return target.currentText().contains("weather"); }, 60000))
        << qPrintable(target.currentText());
    EXPECT_EQ(clipboardSeenByXclip(), target.currentText());
    EXPECT_EQ(keys->pressedKeyCount(), 0);
    EXPECT_EQ(microphone->stopCount, 1);
}

// The mouse drops off BlueZ while the dictation key is held, and its release never comes: the recognition
// ends as the release would end it, and once the mouse is back the next dictation is a recognition of its
// own.
TEST_F(MainRoad, ABluetoothMouseThatDropsOffDuringAPressEndsItsRecognitionAndTheNextOneIsNew) {
    MockBluez bluez;
    ASSERT_TRUE(bluez.isRunning()) << qPrintable(bluez.error());
    Seam<BleCentral>::install(std::make_unique<BluezCentral>(bluez.connection()));
    scriptRecognitionsAroundADrop();
    const QByteArray sbc = phraseSbc();

    ScriptedBluezMouse mouse(bluez);
    ASSERT_TRUE(mouse.connect());
    mouse.key(0x21);
    mouse.stream(sbc.left(kSplit));
    ASSERT_TRUE(firstRecognitionRuns()) << qPrintable(liveText());

    QElapsedTimer sinceDrop;
    sinceDrop.start();
    mouse.dropOff();
    expectTheRecognitionEndedAsOnARelease(sinceDrop);

    ASSERT_TRUE(mouse.connect());
    mouse.key(0x21);
    mouse.stream(sbc.mid(kSplit, sbc.size() - kSplit - 3 * kFrameSize));
    ASSERT_TRUE(waitForAiuiAudio(1, 1));
    mouse.key(0x22);
    mouse.audio(sbc.right(3 * kFrameSize));
    expectTheNextDictationWasANewRecognition();
}

// The same with the USB receiver: it is unplugged while the key is held, and plugged in again.
TEST_F(MainRoad, AReceiverUnpluggedDuringAPressEndsItsRecognitionAndTheNextOneIsNew) {
    scriptRecognitionsAroundADrop();
    const QByteArray sbc = phraseSbc();

    ScriptedUsbReceiver receiver(*hid);
    ASSERT_TRUE(plugInWithoutMicrophone(receiver));
    receiver.key(0x21);
    ASSERT_TRUE(QTest::qWaitFor([] { return UsbManager::sharedUsbManager()->hasPcmCallBack(); }, 5000));
    receiver.audioFrames(sbc.left(kSplit));
    ASSERT_TRUE(firstRecognitionRuns()) << qPrintable(liveText());

    QElapsedTimer sinceDrop;
    sinceDrop.start();
    hid->remove(ScriptedUsbReceiver::kDevice);
    // With the receiver gone, the program's own Ctrl+V pastes.
    expectTheRecognitionEndedAsOnARelease(sinceDrop);

    hid->clearOutputReports();
    ASSERT_TRUE(receiver.plugIn());
    receiver.key(0x21);
    // The receiver's audio goes to the recogniser that listens to it once the new recognition has begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return aiui.connectionCount() == 2; }, 5000));
    receiver.audioFrames(sbc.mid(kSplit));
    ASSERT_TRUE(waitForAiuiAudio(1, 1));
    receiver.key(0x22);
    expectTheNextDictationWasANewRecognition();
    EXPECT_EQ(receiver.typedPastes(), 1);
}
