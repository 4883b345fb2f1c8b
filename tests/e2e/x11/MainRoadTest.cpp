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
#include "platform/linux/LinuxPermissionProbe.h"
#include "platform/linux/PocketsphinxRecognizer.h"
#include "platform/linux/QtClipboard.h"
#include "platform/linux/XTestKeySynthesizer.h"
#include "servers/AiuiPeer.h"
#include "servers/IFlyDictationPeer.h"
#include "support/PasteTargetProcess.h"
#include "support/PrivatePulseAudio.h"
#include "support/ScriptedMouse.h"
#include "support/SpeechFixture.h"
#include "support/TestEnvironment.h"
#include "voice/keyflow/LinkedVoiceDeviceServices.h"
#include "voice/keyflow/PressEventDispatcher.h"
#include "voice/recognisers/SharedAsrServiceFactory.h"
#include "voice/windows/SpeechParsingManager.h"
#include "voice/windows/SpeechTextWindow.h"
#include "voice/windows/TextWindowServices.h"

#include <gtest/gtest.h>

#include <QTest>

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
    bool waitForLiveText(const QString& text) {
        return QTest::qWaitFor([&] { return liveText() == text; }, 10000);
    }
    bool waitForAiuiAudio(int messages) {
        return QTest::qWaitFor(
            [&] {
                return aiui.connectionCount() > 0 && aiui.connections()[0].audioMessages.size() >= messages;
            },
            10000);
    }

    FakeMicrophone* microphone = nullptr;
    FakeBleCentral* central = nullptr;
    FakeHidManager* hid = nullptr;
    XTestKeySynthesizer* keys = nullptr;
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

    // A machine without any microphone: the receiver's own audio needs none.
    PrivatePulseAudio::pointAtNoServer(TestEnvironment::home());
    Seam<PermissionProbe>::install(std::make_unique<LinuxPermissionProbe>());
    microphone = &Seam<Microphone>::install(std::make_unique<FakeMicrophone>(false));

    ScriptedUsbReceiver receiver(*hid);
    // The receiver is a keyboard too: what it types reaches the focused window like any key.
    XTestKeySynthesizer receiverKeyboard;
    receiver.onTypePaste = [&] { receiverKeyboard.tap(SynthKey::V, SynthModifierControl); };
    ASSERT_TRUE(receiver.plugIn());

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
    EXPECT_EQ(receiverKeyboard.pressedKeyCount(), 0);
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
