#include "fakes/FakeAsrServiceFactory.h"
#include "platform/NotificationCenter.h"
#include "platform/Seam.h"
#include "platform/linux/QtClipboard.h"
#include "platform/linux/XTestKeySynthesizer.h"
#include "support/PasteTargetProcess.h"
#include "voice/keyflow/PressEventDispatcher.h"

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::test;
using Step = ScriptedAsrService::Step;

// A dictation key pressed and released over Bluetooth: the recognised text lands in the text field of another
// X client that has the focus, the clipboard holds it for everyone, and no key stays held.
TEST(VoicePaste, TheRecognisedTextLandsInTheFocusedClientOfAnotherProcess) {
    Seam<Clipboard>::install(std::make_unique<QtClipboard>());
    auto& keys = Seam<KeySynthesizer>::install(std::make_unique<XTestKeySynthesizer>());
    auto& factory = Seam<AsrServiceFactory>::install(std::make_unique<FakeAsrServiceFactory>());
    factory.scriptAll({Step::partial("Dictated ", AsrResultTypeAppend)},
                      {Step::finalReport("words, 你好", AsrResultTypeAppend)});
    QStringList evaluated;
    NotificationCenter::defaultCenter().addObserver(
        "EvaluateJavaScriptNotification",
        [&](const Notification& n) { evaluated << n.userInfo.value("message").toString(); });

    PasteTargetProcess target;
    ASSERT_TRUE(target.waitUntilReady());

    PressEventDispatcher dispatcher;
    dispatcher.pressEventHandle(21, true);
    dispatcher.pressEventHandle(22, true);

    const QString expected = QString::fromUtf8("Dictated words, 你好");
    EXPECT_TRUE(target.waitForText(expected)) << qPrintable(target.currentText());
    EXPECT_EQ(clipboardSeenByXclip(), expected);
    EXPECT_EQ(keys.pressedKeyCount(), 0);
    EXPECT_EQ(evaluated, QStringList{expected});
}
