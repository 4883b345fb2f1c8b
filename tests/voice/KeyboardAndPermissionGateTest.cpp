/*
 * Tests the keyboard bridge and the two permission gates against a fake key synthesizer, a fake
 * permission probe and a fake clipboard behind seams. KXKeyboardEventManager turns Mac key codes
 * and flags into Linux stroke names and refuses to post while the synthesizer is unavailable. In
 * that case it raises a single alert through KXAccessibilityAuthorizeManager.
 * KXVoiceAuthorizeManager::authorize runs its callback only when both the microphone and speech
 * statuses allow it; otherwise it shows the alert that fits the status, and its re-authorize
 * button checks again at once. The last group also reads each language's string table and rejects
 * Mac-only wording.
 */
#include "fakes/FakeClipboard.h"
#include "fakes/FakePermissionProbe.h"
#include "fakes/RecordingKeySynthesizer.h"
#include "platform/Seam.h"
#include "voice/VoiceTestSupport.h"
#include "voice/keyflow/KXAccessibilityAuthorizeManager.h"
#include "voice/keyflow/KXKeyboardEventManager.h"
#include "voice/keyflow/KXVoiceAuthorizeManager.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <thread>

using namespace sorvel;
using namespace sorvel::test;

namespace {
// Each accessor casts the seam's object and so assumes that the matching fake is installed.
RecordingKeySynthesizer& keys() {
    return static_cast<RecordingKeySynthesizer&>(Seam<KeySynthesizer>::get());
}
FakePermissionProbe& probe() {
    return static_cast<FakePermissionProbe&>(Seam<PermissionProbe>::get());
}
FakeClipboard& clipboard() {
    return static_cast<FakeClipboard&>(Seam<Clipboard>::get());
}
}  // namespace

TEST(KXKeyboardEventManager, MacKeysBecomeLinuxStrokesAndKeyUpsSendNothing) {
    // One key event with the strokes it must produce. An empty list means nothing is posted.
    struct Case {
        quint16 key;
        quint64 flags;
        bool down;
        QStringList strokes;
    } cases[] = {
        {KXKeyboardEventManager::kKeyV, KXKeyboardEventManager::kFlagCommand, true, {"Ctrl+V"}},
        {KXKeyboardEventManager::kKeyV, KXKeyboardEventManager::kFlagCommand, false, {}},
        {KXKeyboardEventManager::kKeyReturn, 0, true, {"Return"}},
        {KXKeyboardEventManager::kKeyDelete, 0, true, {"BackSpace"}},
        {KXKeyboardEventManager::kKeyReturn, 0, false, {}},
        {KXKeyboardEventManager::kKeyCommand, 0, true, {}},  // no stroke for a lone modifier
    };
    auto* manager = KXKeyboardEventManager::sharedKXKeyboardEventManager();
    for (const Case& c : cases) {
        // The recorded strokes are cleared so each case checks only its own output.
        keys().strokes.clear();
        // The overload with flags is used only when flags are nonzero, so both overloads are
        // covered.
        if (c.flags) {
            manager->postKeyboardEvent(c.key, c.flags, c.down);
        } else {
            manager->postKeyboardEvent(c.key, c.down);
        }
        EXPECT_EQ(keys().strokes, c.strokes) << "key " << c.key << " down " << c.down;
    }
    // The application switch becomes Alt+Tab on Linux.
    manager->simulateCommandTab();
    EXPECT_EQ(keys().strokes, QStringList{"Alt+Tab"});
}

TEST(KXKeyboardEventManager, UntrustedEventsAreDroppedWithOneAlertAtATime) {
    // An unavailable synthesizer stands for typing that is not yet permitted.
    keys().available = false;
    auto* manager = KXKeyboardEventManager::sharedKXKeyboardEventManager();
    manager->postKeyboardEvent(KXKeyboardEventManager::kKeyV, KXKeyboardEventManager::kFlagCommand, true);
    manager->postKeyboardEvent(KXKeyboardEventManager::kKeyReturn, true);
    EXPECT_TRUE(keys().strokes.isEmpty());

    const QList<QMessageBox*> alerts = openAlerts(2000);
    // Two refused events in a row still open only one alert.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->text(), ui("抱歉，我们检测到您未授权辅助功能权限"));
    EXPECT_EQ(alerts[0]->informativeText(),
              ui("请您在系统偏好设置-安全性与隐私-辅助功能权限中找到Sorvel并勾选进行授权"));
    EXPECT_EQ(buttonTitles(alerts[0]), sorted({ui("不使用"), ui("重新授权")}));
    EXPECT_TRUE(KXAccessibilityAuthorizeManager::sharedKXAccessibilityAuthorizeManager()->isShow());

    // Once the alert is closed, the next refused event explains itself again; once trusted, keys go through.
    ASSERT_TRUE(clickButton(alerts[0], ui("不使用")));
    QCoreApplication::processEvents();
    // Closing the alert clears the manager's shown state, which lets the next refused event raise
    // a new alert.
    EXPECT_FALSE(KXAccessibilityAuthorizeManager::sharedKXAccessibilityAuthorizeManager()->isShow());
    manager->postKeyboardEvent(KXKeyboardEventManager::kKeyReturn, true);
    EXPECT_EQ(openAlerts(2000).size(), 1);

    // Once the synthesizer is available again, the same event goes through as a stroke.
    keys().available = true;
    manager->postKeyboardEvent(KXKeyboardEventManager::kKeyReturn, true);
    EXPECT_EQ(keys().strokes, QStringList{"Return"});
}

TEST(KXKeyboardEventManager, CopyButtonCopiesOnlyAndNeverTypes) {
    clipboard().content = "old";
    // Copying only replaces the clipboard text. No paste stroke is synthesized, even for an empty
    // string.
    KXKeyboardEventManager::copyAndPasteResult("译文 text");
    EXPECT_EQ(clipboard().content, "译文 text");
    KXKeyboardEventManager::copyAndPasteResult("");
    EXPECT_EQ(clipboard().content, "");
    EXPECT_TRUE(keys().strokes.isEmpty());

    // A clipboard that refuses writes must not make the manager fall back to typing the text.
    clipboard().refuseWrites = true;
    KXKeyboardEventManager::copyAndPasteResult("lost");
    EXPECT_EQ(clipboard().writeCount, 2);
    EXPECT_TRUE(keys().strokes.isEmpty());
}

TEST(KXVoiceAuthorizeManager, StatusesDecideTheStartAndTheAlert) {
    // A pair of statuses with the expected outcome. An empty title means no alert; the message is
    // compared as the alert's informative text.
    struct Case {
        int mic;
        int speech;
        bool runs;
        QString alertTitle;  // empty: no alert
        QStringList buttons;
        QString message;
    } cases[] = {
        {PermissionProbe::kMicAuthorized, PermissionProbe::kSpeechAuthorized, true, {}, {}, {}},
        {PermissionProbe::kMicRestricted,
         PermissionProbe::kSpeechAuthorized,
         false,
         ui("未接入麦克风"),
         {ui("知道了")},
         ui("请插入麦克风设备后再试")},
        {PermissionProbe::kMicDenied,
         PermissionProbe::kSpeechAuthorized,
         false,
         ui("抱歉，我们检测到您未授权麦克风使用权限，语言识别功能将不能使用！"),
         {ui("不使用"), ui("重新授权")},
         ui("请您在系统偏好设置-安全性与隐私-麦克风权限中找到Sorvel并勾选进行授权")},
        {PermissionProbe::kMicAuthorized,
         PermissionProbe::kSpeechDenied,
         false,
         ui("抱歉，我们检测到您未授权语音识别权限，语言识别功能将不能使用！"),
         {ui("不使用"), ui("重新授权")},
         ui("请您在系统偏好设置-安全性与隐私-语音识别权限中找到Sorvel并勾选进行授权")},
        {PermissionProbe::kMicAuthorized,
         PermissionProbe::kSpeechRestricted,
         false,
         ui("抱歉，我们检测到您设备不支持语音识别功能！"),
         {ui("知道了")},
         ""},
    };
    auto* gate = KXVoiceAuthorizeManager::sharedKXVoiceAuthorizeManager();
    for (const Case& c : cases) {
        probe().mic = c.mic;
        probe().speech = c.speech;
        int runs = 0;
        // The callback counts its runs, so a refused start is seen as zero runs rather than as a
        // delayed one.
        gate->authorize([&] { ++runs; });
        EXPECT_EQ(runs, c.runs ? 1 : 0) << c.mic << "/" << c.speech;
        const QList<QMessageBox*> alerts = openAlerts(c.alertTitle.isEmpty() ? 0 : 2000);
        if (c.alertTitle.isEmpty()) {
            EXPECT_TRUE(alerts.isEmpty());
            continue;
        }
        ASSERT_EQ(alerts.size(), 1) << qPrintable(c.alertTitle);
        EXPECT_EQ(alerts[0]->text(), c.alertTitle);
        EXPECT_EQ(alerts[0]->informativeText(), c.message);
        EXPECT_EQ(buttonTitles(alerts[0]), sorted(c.buttons));
        // The first listed button closes each alert before the next case, so alerts from earlier
        // cases never add to the count.
        ASSERT_TRUE(clickButton(alerts[0], c.buttons.first()));
        QCoreApplication::processEvents();
    }
}

// "重新授权" checks again at once: while still refused the alert comes back, once allowed it stays closed.
TEST(KXVoiceAuthorizeManager, AuthorizeAgainChecksAtOnce) {
    // Each gate under test: a setter for its status, a call that triggers it, and a check that it
    // now counts as allowed.
    struct Case {
        const char* gate;
        std::function<void(bool allowed)> allow;
        std::function<void()> refuse;
        std::function<bool()> allowedNow;
    };
    auto* gate = KXVoiceAuthorizeManager::sharedKXVoiceAuthorizeManager();
    auto* typing = KXAccessibilityAuthorizeManager::sharedKXAccessibilityAuthorizeManager();
    const std::vector<Case> cases{
        {"microphone",
         [](bool allowed) {
             probe().mic = allowed ? PermissionProbe::kMicAuthorized : PermissionProbe::kMicDenied;
         },
         [gate] { gate->authorize({}); }, [gate] { return gate->microPermission(); }},
        {"speech",
         [](bool allowed) {
             probe().speech = allowed ? PermissionProbe::kSpeechAuthorized : PermissionProbe::kSpeechDenied;
         },
         [gate] { gate->authorize({}); }, [gate] { return gate->spPermission(); }},
        {"typing", [](bool allowed) { keys().available = allowed; }, [typing] { typing->authorize({}); },
         [typing] { return typing->aPermission() && !typing->isShow(); }},
    };
    for (const Case& c : cases) {
        // The gate is refused first, so the trigger must open exactly one alert.
        c.allow(false);
        c.refuse();
        QList<QMessageBox*> alerts = openAlerts(2000);
        ASSERT_EQ(alerts.size(), 1) << c.gate;
        ASSERT_TRUE(clickButton(alerts[0], ui("重新授权")));
        // The pause gives the re-check started by the button time to run and, while still refused,
        // reopen the alert.
        QTest::qWait(50);
        alerts = openAlerts(2000);
        ASSERT_EQ(alerts.size(), 1) << c.gate << ": still refused, explained again";
        c.allow(true);
        ASSERT_TRUE(clickButton(alerts[0], ui("重新授权")));
        QTest::qWait(50);
        // Once the status allows it, the re-check closes the gate's alert and opens none.
        EXPECT_TRUE(openAlerts().isEmpty()) << c.gate;
        EXPECT_TRUE(c.allowedNow()) << c.gate;
    }
}

// No language tells the user to look for a privacy pane that a Linux desktop does not have.
TEST(KXVoiceAuthorizeManager, EveryLanguageExplainsTheLinuxWay) {
    // The table keys are the source strings themselves, and each language file must map them to a
    // non-empty text.
    const QStringList keys{"请您在系统偏好设置-安全性与隐私-辅助功能权限中找到Sorvel并勾选进行授权",
                           "请您在系统偏好设置-安全性与隐私-麦克风权限中找到Sorvel并勾选进行授权",
                           "请您在系统偏好设置-安全性与隐私-语音识别权限中找到Sorvel并勾选进行授权",
                           "抱歉，我们检测到您未授权辅助功能权限"};
    for (const char* language : {"zh-Hans", "zh-Hant", "en", "de", "ja", "ko"}) {
        QFile file(QStringLiteral(SORVEL_RESOURCES_SOURCE_DIR) + "/strings/" + language + "/voiceflow.json");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << language;
        const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
        for (const QString& key : keys) {
            const QString text = table.value(key).toString();
            EXPECT_FALSE(text.isEmpty()) << language;
            // The Mac-only terms are checked in both Chinese scripts and in English.
            for (const char* mac :
                 {"偏好", "安全性与隐私", "安全性與隱私", "辅助功能", "輔助功能", "Preferences", "macOS"}) {
                EXPECT_FALSE(text.contains(QString::fromUtf8(mac))) << language << ": " << qPrintable(text);
            }
        }
    }
}

TEST(KXVoiceAuthorizeManager, UndeterminedAsksOnceAndAnAnswerFromAnotherThreadCountsForTheNextPress) {
    probe().mic = PermissionProbe::kMicNotDetermined;
    probe().speech = PermissionProbe::kSpeechNotDetermined;
    auto* gate = KXVoiceAuthorizeManager::sharedKXVoiceAuthorizeManager();
    int runs = 0;
    gate->authorize([&] { ++runs; });
    // An undetermined status does not run the callback. Instead it sends one request for each
    // permission.
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(probe().micRequests, 1);
    EXPECT_EQ(probe().speechRequests, 1);

    std::thread answering([] {
        probe().answerMicrophone(true);
        probe().answerSpeech(PermissionProbe::kSpeechAuthorized);
    });
    answering.join();
    // The answers are applied on the main thread, not on the answering one.
    EXPECT_FALSE(gate->microPermission());
    // The wait spins the event loop, which lets the answers queued from the other thread take
    // effect.
    EXPECT_TRUE(QTest::qWaitFor([&] { return gate->microPermission() && gate->spPermission(); }, 2000));

    gate->authorize([&] { ++runs; });
    // With both answers granted, the next press runs at once and opens no alert.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(openAlerts().isEmpty());
}

TEST(KXVoiceAuthorizeManager, RefusedSpeechAnswerShowsItsAlert) {
    probe().speech = PermissionProbe::kSpeechNotDetermined;
    KXVoiceAuthorizeManager::sharedKXVoiceAuthorizeManager()->authorize({});
    // A refused answer to the pending speech request opens the speech alert and leaves the speech
    // permission off.
    probe().answerSpeech(PermissionProbe::kSpeechDenied);
    const QList<QMessageBox*> alerts = openAlerts(2000);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->text(), ui("抱歉，我们检测到您未授权语音识别权限，语言识别功能将不能使用！"));
    EXPECT_FALSE(KXVoiceAuthorizeManager::sharedKXVoiceAuthorizeManager()->spPermission());
}
