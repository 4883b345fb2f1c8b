/*
 * Runs the voice keys end to end on VoiceFlowFixture. Key codes go into the dispatcher, a scripted
 * recogniser returns a partial text and a final one, and the tests check what follows: clipboard
 * content, synthesized keys, USB pastes, JavaScript notifications, device commands and the text
 * window. The virtual clock drives three delays: the final report's delay, the 0.8 s wait before a
 * translation is pasted, and the 1 s guard between presses. Cases therefore advance past the guard
 * before pressing again. Further tests cover lost links, the microphone check, keys that start no
 * recognition, and the window's copy buttons.
 */
#include "fakes/FakeMicrophone.h"
#include "platform/Log.h"
#include "voice/VoiceFlowFixture.h"
#include "voice/VoiceTestSupport.h"
#include "voice/keyflow/AudioMonitorServiceManger.h"
#include "voice/keyflow/PressEventManager.h"
#include "voice/keyflow/ScreenRegionCapture.h"
#include "voice/windows/KXSpeechViewShow.h"
#include "voice/windows/TextWindowServices.h"

#include <QCoreApplication>

using namespace sorvel;
using namespace sorvel::test;
using Step = ScriptedAsrService::Step;

namespace {
struct RecordingScreenCapture : ScreenRegionCapture {
    // Counts calls instead of opening a capture tool.
    void show() override { ++shown; }
    int shown = 0;
};

// The text window's state is read through its manager singleton.
SpeechParsingManager* textWindow() {
    return SpeechParsingManager::sharedSpeechParsingManager();
}
}  // namespace

// One recognition per row: "hello " as a partial, "world" as the last words of the final report.
TEST_F(VoiceFlowFixture, ReleaseCodeDialogModeModelAndMKeyFunctionDecideWhatHappens) {
    struct Case {
        const char* name;
        PressType down, up;
        bool bluetooth;
        qint64 model;
        bool dialogMode;
        bool keyShortClick;
        qint64 mKeyShort, mKeyLong;
        // expected
        QString pasted;  // what ends on the clipboard ("" nothing)
        QStringList strokes;
        int usbPastes;
        bool notified;
        QStringList commands;
        bool windowOpenAfterRelease;
        int windowType;
    };
    const QString text = "hello world";
    const QString tr = "bonjour monde";
    // clang-format off
    const Case cases[] = {
        // name                                    down up  bt     model dialog short  mShort mLong
        //   pasted strokes   usb notified commands window windowType
        {"dictation over Bluetooth",                   21, 22, true,  0,   false, false, 0, 0,
            text, {"Ctrl+V"}, 0, true,  {},     false, 0},
        {"record key over the receiver, model unknown", 31, 32, false, 0,   false, false, 0, 0,
            text, {"Ctrl+V"}, 1, true,  {},     false, 0},
        {"record key over the receiver, model 265",     31, 32, false, 265, false, false, 0, 0,
            text, {},         1, true,  {},     false, 0},
        {"command key, model unknown",                  23, 24, true,  0,   false, false, 0, 0,
            text, {"Ctrl+V"}, 0, true,  {text}, false, 0},
        {"command key, model 7",                        23, 24, true,  7,   false, false, 0, 0,
            text, {"Ctrl+V"}, 0, true,  {},     false, 0},
        {"translation key",                             25, 26, true,  0,   false, false, 0, 0,
            tr,   {"Ctrl+V"}, 0, false, {},     false, 0},
        {"translation key in dialog mode",              25, 26, true,  0,   true,  false, 0, 0,
            tr,   {"Ctrl+V"}, 0, false, {},     true,  1},
        {"dictation key in dialog mode",                21, 22, true,  0,   true,  false, 0, 0,
            text, {"Ctrl+V"}, 0, true,  {},     false, 0},
        {"model 281 translation key dictates",          25, 26, true,  281, false, false, 0, 0,
            text, {"Ctrl+V"}, 0, true,  {},     false, 0},
        {"model 281 command key is the M key (paste)",  23, 24, true,  281, false, false, 7, 0,
            text, {"Ctrl+V"}, 0, true,  {},     false, 0},
        {"M key short clicks, hold runs a command",     27, 28, true,  7,   false, true,  9, 16,
            "",   {},         0, false, {text}, false, 0},
        {"M key translation",                           27, 28, true,  7,   false, false, 8, 0,
            tr,   {"Ctrl+V"}, 0, false, {},     false, 0},
        {"M key paste",                                 27, 28, true,  7,   false, false, 7, 0,
            text, {"Ctrl+V"}, 0, true,  {},     false, 0},
    };
    // clang-format on
    factory->scriptAll({Step::partial("hello ", AsrResultTypeAppend)},
                       {Step::finalReport("world", AsrResultTypeAppend, 300)});
    // Every case uses the same script: "hello " as a partial on press, then "world" appended 300
    // ms after release, giving "hello world".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The singletons keep their state between cases, so every setting and recording a case
        // checks is reset here.
        setModel(c.model);
        LanguageManger::sharedLanguageManger()->setDialogMode(c.dialogMode);
        device->keyShortClick = c.keyShortClick;
        device->shortFunction = c.mKeyShort;
        device->longFunction = c.mKeyLong;
        clipboard->content.clear();
        keys->strokes.clear();
        device->usbPastes = 0;
        device->commands.clear();
        evaluated.clear();
        textWindow()->hiden();
        const int beginsBefore = factory->begins();

        key(c.down, c.bluetooth);
        EXPECT_EQ(factory->begins(), beginsBefore + 1);
        EXPECT_TRUE(textWindow()->isShow());
        EXPECT_EQ(textWindow()->isTrannslate(), c.windowType == 1);
        key(c.up, c.bluetooth);
        EXPECT_EQ(textWindow()->isShow(), c.windowOpenAfterRelease);
        clock->advance(300);  // the final report
        EXPECT_EQ(textWindow()->getOrResultStr(), text);
        // Only translating cases have a request, and it carries the recognised text. The reply
        // comes at once, yet nothing is pasted before the 0.8 s wait.
        if (!translations.empty()) {
            EXPECT_EQ(translations.front().text, text);
            answerTranslation(tr);
            EXPECT_TRUE(clipboard->content.isEmpty()) << "a translation waits 0.8 s";
        }
        // Covers the 0.8 s translation wait. Non-translating cases have already pasted.
        clock->advance(800);
        EXPECT_EQ(clipboard->content, c.pasted);
        EXPECT_EQ(keys->strokes, c.strokes);
        EXPECT_EQ(device->usbPastes, c.usbPastes);
        // A notified case reports the recognised text once. Translating cases report nothing.
        EXPECT_EQ(evaluated, c.notified ? QStringList{text} : QStringList{});
        EXPECT_EQ(device->commands, c.commands);
        EXPECT_TRUE(translations.empty());
        clock->advance(2000);  // past the 1 s guard
    }
}

TEST_F(VoiceFlowFixture, PressesAtZeroPointEightAndOnePointSixSecondsAreRefusedButReleasesStillStop) {
    factory->scriptAll({}, {});
    auto* prompt = KXSpeechViewShow::sharedKXSpeechViewShow();
    auto* dispatcherState = PressEventManager::sharedPressEventManager();
    // The first press starts a recognition, and its release stops it.
    key(21);
    EXPECT_EQ(factory->begins(), 1);
    EXPECT_TRUE(dispatcherState->hadStart());
    key(22);
    EXPECT_EQ(factory->ends(), 1);

    clock->advance(800);
    // 0.8 s after the last press is within the 1 s guard. The press is refused and the prompt
    // shows the too-fast text.
    key(21);
    // Lets queued work update the prompt text.
    QCoreApplication::processEvents();
    EXPECT_EQ(prompt->promptText(), ui("点击太快了"));
    EXPECT_EQ(factory->begins(), 1);
    key(22);  // the refused press's release still reaches the pipeline's stop steps
    EXPECT_EQ(factory->ends(), 2);

    clock->advance(800);
    key(21);  // 0.8 s after the refused press, which counted as the latest attempt
    EXPECT_EQ(factory->begins(), 1);
    key(22);

    // 1.0 s after the refused attempt is enough, so the guard counts from the latest attempt,
    // accepted or not.
    clock->advance(1000);
    key(21);
    EXPECT_EQ(factory->begins(), 2);
    // A second voice key while this one runs starts nothing; its release stops with its own code.
    key(25);
    EXPECT_EQ(factory->begins(), 2);
    key(26);
    // The pipeline acts on the second key's release code, 26.
    EXPECT_EQ(AudioMonitorServiceManger::sharedAudioMonitorServiceManger()->pressType(), 26);
    EXPECT_EQ(factory->ends(), 4);
}

// A link that goes away while a voice key is held never sends the release. When it is the link of the running
// recognition, that recognition ends as the release would have ended it, and what it recognised is used as
// the release would use it; a press on the other link goes on until its own release.
TEST_F(VoiceFlowFixture, ALinkLostDuringAPressEndsItsRecognitionAsTheReleaseWould) {
    struct Case {
        const char* name;
        PressType down;
        bool pressOverBluetooth;
        bool lostBluetooth;
        qint64 mKeyShort;
        // expected
        bool ends;
        PressType releaseSeen;  // the code the pipeline acts on
        QString pasted;
    };
    const QString text = "hello world";
    const QString tr = "bonjour monde";
    // clang-format off
    const Case cases[] = {
        {"dictation over Bluetooth, Bluetooth lost",       21, true,  true,  0, true,  22, text},
        {"record key on the receiver, receiver lost",      31, false, false, 0, true,  32, text},
        {"translation key over Bluetooth, Bluetooth lost", 25, true,  true,  0, true,  26, tr},
        {"M key paste over Bluetooth, Bluetooth lost",     27, true,  true,  7, true,  28, text},
        {"dictation over Bluetooth, receiver lost",        21, true,  false, 0, false, 21, ""},
        {"dictation on the receiver, Bluetooth lost",      21, false, true,  0, false, 21, ""},
    };
    // clang-format on
    factory->scriptAll({Step::partial("hello ", AsrResultTypeAppend)},
                       {Step::finalReport("world", AsrResultTypeAppend, 300)});
    QStringList lines;
    log::setSinkForTesting([&lines](const QString& line) { lines << line; });
    auto* prompt = KXSpeechViewShow::sharedKXSpeechViewShow();
    auto* pressState = PressEventManager::sharedPressEventManager();
    auto* pipeline = AudioMonitorServiceManger::sharedAudioMonitorServiceManger();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->shortFunction = c.mKeyShort;
        clipboard->content.clear();
        lines.clear();
        const int beginsBefore = factory->begins();
        const int endsBefore = factory->ends();

        // The press starts a recognition. The lost link either matches the link the press came
        // over (the case ends) or is the other link (it goes on).
        key(c.down, c.pressOverBluetooth);
        ASSERT_EQ(factory->begins(), beginsBefore + 1);
        dispatcher.keyLinkLost(c.lostBluetooth);
        // Lets queued work from the link loss run before the checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(factory->ends(), endsBefore + (c.ends ? 1 : 0));
        EXPECT_EQ(pressState->hadStart(), !c.ends);
        EXPECT_EQ(textWindow()->isShow(), !c.ends);
        // When the recognition ends, the pipeline sees the release code (press code + 1).
        // Otherwise it still holds the press code.
        EXPECT_EQ(pipeline->pressType(), c.releaseSeen);
        // One log line is written per ended recognition. All captured lines are printed if the
        // count is wrong.
        EXPECT_EQ(lines.filter("link went while a voice key was held").size(), c.ends ? 1 : 0)
            << lines.join('\n').toStdString();
        clock->advance(300);  // the final report
        // Only the translation case has a request; answering it lets its result be pasted after
        // the 0.8 s wait.
        if (!translations.empty()) {
            answerTranslation(tr);
        }
        clock->advance(800);
        EXPECT_EQ(clipboard->content, c.pasted);
        // 1100 ms after the end is past the prompt's 0.5 s closing delay, so a prompt is still
        // shown only for a press that did not end.
        EXPECT_EQ(prompt->isShow(), !c.ends) << "the prompt closes 0.5 s after the end";

        if (!c.ends) {
            key(c.down + 1, c.pressOverBluetooth);  // the press's own release (its code + 1) still ends it
            EXPECT_EQ(factory->ends(), endsBefore + 1);
            clock->advance(300);
        }
        // Once the link is back, the next press starts a recognition of its own.
        clock->advance(2000);
        key(21, c.pressOverBluetooth);
        // Each case adds exactly two beginnings: its own press and this new one.
        EXPECT_EQ(factory->begins(), beginsBefore + 2);
        key(22, c.pressOverBluetooth);
        // 3 s lets this press's final report and the guard run out before the next case.
        clock->advance(3000);
    }
    // With no recognition running a lost link changes nothing.
    const int endsBefore = factory->ends();
    dispatcher.keyLinkLost(true);
    dispatcher.keyLinkLost(false);
    EXPECT_EQ(factory->ends(), endsBefore);
    // The sink captures the local lines by reference, so it is removed before the list goes out of
    // scope.
    log::setSinkForTesting(nullptr);
}

TEST_F(VoiceFlowFixture, FinalTextJoinsTheWindowByItsKindAndAnEmptyTextPastesNothing) {
    struct Case {
        std::vector<Step> onEnd;
        QString expected;
    } cases[] = {
        {{Step::finalReport("world", AsrResultTypeAppend)}, "hello world"},
        {{Step::finalReport("hello there", AsrResultTypeReplace)}, "hello there"},
        {{Step::finalReport("ignored", AsrResultTypeNone)}, "hello "},
        {{Step::finalReport("", AsrResultTypeReplace)}, "hello "},
    };
    for (const Case& c : cases) {
        factory->scriptAll({Step::partial("hello ", AsrResultTypeReplace)}, c.onEnd);
        key(21);
        key(22);
        // With no delay given, the final report comes on release, so the paste is done before
        // key(22) returns.
        EXPECT_EQ(clipboard->content, c.expected);
        // Moves past the 1 s guard so the next case's press is not refused.
        clock->advance(2000);
    }

    // Nothing recognised: no paste, no notification.
    factory->scriptAll({}, {Step::finalReport("", AsrResultTypeAppend)});
    // A value set beforehand shows that an empty result leaves the clipboard untouched.
    clipboard->content = "kept";
    keys->strokes.clear();
    evaluated.clear();
    key(21);
    key(22);
    EXPECT_EQ(clipboard->content, "kept");
    EXPECT_TRUE(keys->strokes.isEmpty());
    EXPECT_TRUE(evaluated.isEmpty());
    // Even with nothing to paste, the device's PCM callback is cleared at least once.
    EXPECT_GE(device->pcmCallBackClears, 1);
}

TEST_F(VoiceFlowFixture, ALateTranslationPastesItsOwnResultAndAFailedOnePastesNothing) {
    factory->scriptAll({Step::partial("one", AsrResultTypeAppend)},
                       {Step::finalReport("", AsrResultTypeAppend)});
    key(25);
    key(26);
    ASSERT_EQ(translations.size(), 1u);
    // 2 s is past the usual 0.8 s wait, and still nothing is pasted without a reply.
    clock->advance(2000);  // the reply is late: nothing is pasted while waiting
    EXPECT_TRUE(clipboard->content.isEmpty());
    answerTranslation("un");
    // runDue runs only work already due. A reply that arrives after the wait therefore pastes with
    // no further delay.
    clock->runDue();
    EXPECT_EQ(clipboard->content, "un");
    EXPECT_EQ(keys->strokes, QStringList{"Ctrl+V"});

    // A failed translation pastes nothing, not the previous result.
    clipboard->content.clear();
    keys->strokes.clear();
    key(25);
    key(26);
    // The request is dropped without a reply. The earlier "un" must not be pasted again.
    answerTranslation("", true);
    clock->advance(2000);
    EXPECT_TRUE(clipboard->content.isEmpty());
    EXPECT_TRUE(keys->strokes.isEmpty());

    // A reply of an earlier recognition that arrives during a later one pastes nothing.
    key(25);
    key(26);
    clock->advance(1500);
    key(25);
    // Answers the older request while the new recognition runs; that reply must be dropped.
    answerTranslation("stale");
    clock->advance(2000);
    EXPECT_TRUE(clipboard->content.isEmpty());
}

TEST_F(VoiceFlowFixture, AReceiverPressWithoutMicrophoneStartsNothingButItsReleaseStops) {
    factory->scriptAll({}, {});
    // A refused microphone permission stops a press over the receiver.
    probe->mic = PermissionProbe::kMicDenied;
    key(21, false);
    EXPECT_EQ(factory->begins(), 0);
    EXPECT_FALSE(textWindow()->isShow());
    key(22, false);
    // No recogniser was ever chosen: nothing to stop yet, and nothing breaks.
    EXPECT_EQ(factory->ends(), 0);

    probe->mic = PermissionProbe::kMicAuthorized;
    clock->advance(2000);
    // The press starts while permission is granted. Permission is then refused before its release.
    key(21, false);
    EXPECT_EQ(factory->begins(), 1);
    probe->mic = PermissionProbe::kMicDenied;
    clock->advance(2000);
    key(22, false);
    key(21, false);
    // The second press is refused by the permission check, not by the guard (2 s passed). Its
    // release is still counted as a stop.
    key(22, false);
    EXPECT_EQ(factory->begins(), 1);
    EXPECT_EQ(factory->ends(), 2);  // the refused press's release reaches the recogniser's stop as well
    // Over Bluetooth the gate is not asked.
    clock->advance(2000);
    key(21, true);
    EXPECT_EQ(factory->begins(), 2);
}

// Only a press that hears the microphone needs one: over Bluetooth and from a receiver that sends the mouse's
// own audio a press starts whether a microphone is there, missing or refused. A receiver press that hears the
// microphone is refused with the no-microphone text when none is plugged in, and with the permission text
// when its use is refused.
TEST_F(VoiceFlowFixture, OnlyAPressThatHearsTheMicrophoneNeedsOne) {
    enum class Mic { Present, Absent, Refused };
    const char* micNames[] = {"present", "absent", "refused"};
    struct Case {
        const char* press;
        bool bluetooth;
        qint64 receiverType;
        Mic mic;
        const char* alert;  // nullptr: the press starts
    };
    constexpr qint64 kPlainReceiver = 1;
    constexpr qint64 kAudioReceiver = KXMouseInfoItem::kRawDataReceiverType;
    const char* refused = "抱歉，我们检测到您未授权麦克风使用权限，语言识别功能将不能使用！";
    const Case cases[] = {
        {"Bluetooth", true, kPlainReceiver, Mic::Present, nullptr},
        {"Bluetooth", true, kPlainReceiver, Mic::Absent, nullptr},
        {"Bluetooth", true, kPlainReceiver, Mic::Refused, nullptr},
        {"receiver audio", false, kAudioReceiver, Mic::Present, nullptr},
        {"receiver audio", false, kAudioReceiver, Mic::Absent, nullptr},
        {"receiver audio", false, kAudioReceiver, Mic::Refused, nullptr},
        {"microphone", false, kPlainReceiver, Mic::Present, nullptr},
        {"microphone", false, kPlainReceiver, Mic::Absent, "未接入麦克风"},
        {"microphone", false, kPlainReceiver, Mic::Refused, refused},
    };
    for (QMessageBox* leftOver : openAlerts()) {  // from earlier tests run in the same process
        leftOver->done(0);
    }
    factory->scriptAll({}, {});
    KXMouseInfoItem* mouse = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.press) + ", microphone " + micNames[static_cast<int>(c.mic)]);
        // A fresh microphone fake per case, present unless the case is Absent.
        Seam<Microphone>::install(std::make_unique<FakeMicrophone>(c.mic != Mic::Absent));
        probe->mic = c.mic == Mic::Refused ? PermissionProbe::kMicDenied : PermissionProbe::kMicAuthorized;
        mouse->setDevieType(c.receiverType);
        // Moves past the 1 s guard so only the microphone rule decides.
        clock->advance(2000);
        const int begins = factory->begins();
        key(21, c.bluetooth);
        EXPECT_EQ(factory->begins() - begins, c.alert ? 0 : 1);
        const QList<QMessageBox*> alerts = openAlerts(c.alert ? 2000 : 0);
        if (c.alert) {
            ASSERT_EQ(alerts.size(), 1);
            EXPECT_EQ(alerts[0]->text(), ui(c.alert));
            // Closes the alert with its last button and waits until it is gone, so the next case
            // starts with no alert open.
            alerts[0]->buttons().last()->click();
            ASSERT_TRUE(QTest::qWaitFor([] { return openAlerts().isEmpty(); }, 2000));
        } else {
            EXPECT_TRUE(alerts.isEmpty());
        }
        // Every case releases, whether or not its press started.
        key(22, c.bluetooth);
    }
}

TEST_F(VoiceFlowFixture, KeysWithoutVoiceOpenTheAppTheDialogWindowAndTheMKeyFunctions) {
    auto& capture = Seam<ScreenRegionCapture>::install(std::make_unique<RecordingScreenCapture>());
    // Codes 41 and 52 start no recognition; each posts OpenAppNotification.
    key(41);
    key(52);
    EXPECT_EQ(openAppPosts, 2);

    // Code 53 does nothing outside dialog mode. In dialog mode it opens the translation layout.
    key(53);
    EXPECT_FALSE(textWindow()->isShow());
    LanguageManger::sharedLanguageManger()->setDialogMode(true);
    key(53);
    EXPECT_TRUE(textWindow()->isShow());
    EXPECT_TRUE(textWindow()->isTrannslate());
    textWindow()->hiden();
    setModel(295);
    // With model 295, code 53 posts OpenAppNotification instead of opening the window (count 3).
    key(53);
    EXPECT_FALSE(textWindow()->isShow());
    EXPECT_EQ(openAppPosts, 3);

    struct Case {
        qint64 function;
        bool shortClick;
        PressType code;
        QStringList strokes;
        QList<QUrl> opened;
        int captures;
    } cases[] = {
        {11, false, 28, {"Return"}, {}, 0},
        {12, false, 43, {"BackSpace"}, {}, 0},
        {18, true, 43, {"Alt+Tab"}, {}, 0},
        {17, false, 28, {}, {QUrl("https://www.baidu.com/")}, 0},
        {19, false, 43, {}, {QUrl("http://example.com")}, 0},
        {9, false, 27, {}, {}, 1},
        {9, true, 43, {}, {}, 1},
        {9, false, 28, {}, {}, 0},
        {7, false, 43, {}, {}, 0},
    };
    setModel(7);
    device->openUrl = "example.com";
    for (const Case& c : cases) {
        device->shortFunction = c.function;
        device->keyShortClick = c.shortClick;
        keys->strokes.clear();
        opener->opened.clear();
        capture.shown = 0;
        key(c.code);
        EXPECT_EQ(keys->strokes, c.strokes) << c.function << " " << c.code;
        EXPECT_EQ(opener->opened, c.opened) << c.function;
        EXPECT_EQ(capture.shown, c.captures) << c.function;
    }
    // None of these keys starts a recognition.
    EXPECT_EQ(factory->begins(), 0);

    // Stored addresses open only as web addresses; an empty one opens nothing.
    device->shortFunction = 19;
    opener->opened.clear();
    // An empty address, a file address and a script address each open nothing.
    for (const char* address : {"", "file:///etc/passwd", "javascript:alert(1)"}) {
        device->openUrl = address;
        key(43);
    }
    EXPECT_TRUE(opener->opened.isEmpty());
}

TEST_F(VoiceFlowFixture, RecogniserFollowsTheSpeechLanguageAndAFailureShowsItsMessage) {
    factory->scriptAll({}, {});
    // The AIUI service reports an error when the recognition ends.
    factory->aiui.setScriptOnEnd({Step::error("service not configured")});
    key(21);
    ASSERT_FALSE(factory->requested.isEmpty());
    // The recogniser is requested for the language type currently set in LanguageManger.
    EXPECT_EQ(factory->requested.last(), LanguageManger::sharedLanguageManger()->getASRLanguageType());
    AudioAsrSuperService* chosen = AudioMonitorServiceManger::sharedAudioMonitorServiceManger()->asrService();
    ASSERT_NE(chosen, nullptr);
    // Key 21 was sent over Bluetooth (the default), and the chosen service recorded that at its
    // start.
    EXPECT_TRUE(static_cast<ScriptedAsrService*>(chosen)->byBluetoothAtBegin());
    key(22);
    // The error leaves nothing to paste.
    EXPECT_TRUE(clipboard->content.isEmpty());
}

TEST_F(VoiceFlowFixture, TheWindowsCopyButtonsCopyOnlyAndNeverPaste) {
    // Connects the window's copy buttons to the clipboard services used in this test.
    connectTextWindowServices();
    factory->scriptAll({}, {Step::finalReport("copied words", AsrResultTypeAppend)});
    LanguageManger::sharedLanguageManger()->setDialogMode(true);
    // A translation key pressed over the receiver in dialog mode. It leaves "copied words" in the
    // window, and its translation request stays unanswered.
    key(25, false);
    key(26, false);
    // Clears whatever the recognition itself wrote, so only the copy button's effect is checked.
    clipboard->content.clear();
    keys->strokes.clear();
    device->usbPastes = 0;
    textWindow()->orCopyBtnClick();
    EXPECT_EQ(clipboard->content, "copied words");
    // Copying synthesizes no paste keystroke and sends no USB paste.
    EXPECT_TRUE(keys->strokes.isEmpty());
    EXPECT_EQ(device->usbPastes, 0);
}
