// Selection translation on a private X server, driven as a user drives it: another X client holds a word, a
// real XTest drag selects it (so that client owns PRIMARY), and the real panel translates it through a
// loopback translation service.
#include "foundation/LanguageManger.h"
#include "platform/Seam.h"
#include "platform/linux/QtClipboard.h"
#include "platform/linux/X11PrimarySelection.h"
#include "platform/linux/XInputGlobalInput.h"
#include "platform/linux/XTestKeySynthesizer.h"
#include "servers/BaiduTranslatePeer.h"
#include "servers/LanguageServerPeer.h"
#include "support/PasteTargetProcess.h"
#include "support/SelectionText.h"
#include "support/ServiceSettingOverride.h"
#include "support/TkTextWindow.h"
#include "support/Xdotool.h"
#include "translate/StartUpRelabel.h"
#include "translate/events/MMEventMonitor.h"
#include "translate/events/SelectionGesture.h"
#include "translate/panel/TranslateViewController.h"
#include "translate/panel/TranslateWindow.h"
#include "translate/panel/TranslateWindowController.h"
#include "translate/widgets/NormalResultView.h"
#include "translate/widgets/PopUpButton.h"
#include "translate/widgets/ResultView.h"
#include "translate/widgets/TextView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace sorvel {
namespace {

using test::BaiduTranslatePeer;
using test::dragAcross;
using test::dragBetween;
using test::xdotool;

const QString kAppId = "20240101000000001";
const QString kSecret = "loopback-secret";

class SelectionTranslationOnX : public testing::Test {
  protected:
    void SetUp() override {
        test::setServiceSetting("baidu/base_url", peer.baseUrl());
        test::setServiceSetting("baidu/app_id", kAppId);
        test::setServiceSetting("baidu/secret_key", kSecret);
        Seam<Clipboard>::install(std::make_unique<QtClipboard>());
        Seam<PrimarySelection>::install(std::make_unique<X11PrimarySelection>());
        Seam<GlobalInput>::install(std::make_unique<XInputGlobalInput>());
    }
    void TearDown() override {
        for (const char* key :
             {"baidu/base_url", "baidu/app_id", "baidu/secret_key", "language_server/base_url"}) {
            test::clearServiceSetting(key);
        }
    }

    BaiduTranslatePeer peer{kAppId, kSecret};
};

// Runs in the interface language of the row given, whose names the language server sends at start.
class SelectionTranslationInInterface : public SelectionTranslationOnX,
                                        public testing::WithParamInterface<uint> {};

TEST_P(SelectionTranslationInInterface, ADragOverAWordInAnotherProgramShowsItsTranslationAtThePointer) {
    LanguageManger* languages = LanguageManger::sharedLanguageManger();
    languages->setUiLanguageIndex(GetParam());
    test::LanguageServerPeer languageServer;
    test::setServiceSetting("language_server/base_url", languageServer.baseUrl());
    ASSERT_TRUE(Seam<Clipboard>::get().setText("clipboard before the drag"));
    test::PasteTargetProcess source;
    ASSERT_TRUE(source.waitUntilReady());
    xdotool({"type", "lantern"});
    ASSERT_TRUE(source.waitForText("lantern"));

    // Made at start, as the program does, before the language requests relabel the lists.
    TranslateWindowController panel;
    test::relabelAtStartUp();
    // The selection gesture the home view runs: the panel reads the selection after the last drag.
    SelectionGesture gesture;
    gesture.start([&] { panel.selectionTranslate(); });
    ASSERT_TRUE(gesture.isWatching());

    // The field lies at (50, 50), 400 x 40: drag from before the word to well after it.
    xdotool({"mousemove", "52", "70"});
    xdotool({"mousedown", "1"});
    // Relative moves: an absolute move warps the pointer, which the desktop does not report as a drag.
    for (int step = 0; step < 4; ++step) {
        xdotool({"mousemove_relative", "62", "0"});
    }
    xdotool({"mouseup", "1"});

    TranslateViewController& content = *panel.viewController();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return content.currentResult() != nullptr && panel.window()->isVisible(); }, 10000))
        << "selection: " << qPrintable(test::selectionTextNow()) << " visible " << panel.window()->isVisible()
        << " requests " << peer.requests().size() << " query " << qPrintable(content.queryText());
    ASSERT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(peer.requests().first().formFields().value("q"), "lantern");
    EXPECT_EQ(peer.requests().first().formFields().value("to"), "en");  // the stored default target
    EXPECT_TRUE(peer.problems().isEmpty()) << peer.problems().join("; ").toStdString();
    EXPECT_EQ(content.queryText(), "lantern");
    const QString shown = content.resultView()->normalResultView()->textView()->string();
    EXPECT_TRUE(shown.endsWith(":lantern")) << qPrintable(shown);
    EXPECT_EQ(panel.window()->pos(), QPoint(52 + 4 * 62, 70));
    EXPECT_EQ(content.toLanguageButton()->textField()->text(),
              test::LanguageServerPeer::nameIn(languages->readWebLanguageCode(), "英语"));

    EXPECT_EQ(test::clipboardSeenByXclip(), "clipboard before the drag");
    EXPECT_EQ(XTestKeySynthesizer().pressedKeyCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Interface, SelectionTranslationInInterface, testing::Values(0u, 2u),
                         [](const testing::TestParamInfo<uint>& row) {
                             return row.param == 0 ? "Chinese" : "English";
                         });

TEST_F(SelectionTranslationOnX, ADragThatSelectsNothingShowsNoPanel) {
    test::PasteTargetProcess source;
    ASSERT_TRUE(source.waitUntilReady());
    xdotool({"type", "lantern"});
    ASSERT_TRUE(source.waitForText("lantern"));
    // The program reads the drags' events as they come; each step below waits until it has seen the release,
    // as the selection gesture, which asks for the selection only after that release, always has.
    int releasesSeen = 0;
    const auto releases = MMEventMonitor::globalMonitorWithEvent(inputEventMask(InputEventType::LeftMouseUp),
                                                                 [&](const InputEvent&) { ++releasesSeen; });
    releases->start();
    // The word is selected once, then a later drag on the empty screen selects nothing.
    xdotool({"mousemove", "52", "70"});
    xdotool({"mousedown", "1"});
    xdotool({"mousemove", "300", "70"});
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return releasesSeen == 1 && !test::selectionTextNow().isEmpty(); }, 10000));

    TranslateWindowController panel;
    xdotool({"mousemove", "600", "500"});
    xdotool({"mousedown", "1"});
    xdotool({"mousemove", "700", "600"});
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return releasesSeen == 2; }, 10000));
    panel.selectionTranslate();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return panel.viewController()->resultView()->stateTextField()->text() ==
                   TranslateWindowController::kNoSelectionState;
        },
        5000));
    EXPECT_FALSE(panel.window()->isVisible());
    EXPECT_TRUE(peer.requests().isEmpty());
}

TEST_F(SelectionTranslationOnX, WordsSelectedInTurnInOneTkWindowAreEachTranslatedAndMovingTheWindowIsNot) {
    test::TkTextWindow source("lantern harbour meadow");
    ASSERT_TRUE(source.waitUntilReady());
    TranslateWindowController panel;
    SelectionGesture gesture;
    gesture.start([&] { panel.selectionTranslate(); });
    TranslateViewController& content = *panel.viewController();

    // Tk announces itself as the selection's owner at the first selection only.
    for (const QString word : {"lantern", "meadow"}) {
        SCOPED_TRACE(word.toStdString());
        const qsizetype before = peer.requests().size();
        dragAcross(source.wordArea(word));
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer.requests().size() > before; }, 10000));
        EXPECT_EQ(peer.requests().last().formFields().value("q"), word);
        ASSERT_TRUE(QTest::qWaitFor([&] { return content.queryText() == word; }, 5000));
        EXPECT_TRUE(panel.window()->isVisible());
        panel.hidden();  // the panel opens at the pointer, over the words
    }

    // Dragging the window by its bar selects nothing: the last word is not asked for again.
    const QPoint bar = source.barCentre();
    xdotool({"mousemove", QString::number(bar.x()), QString::number(bar.y())});
    xdotool({"mousedown", "1"});
    for (int step = 0; step < 4; ++step) {
        xdotool({"mousemove_relative", "--", "30", "20"});
    }
    xdotool({"mouseup", "1"});
    ASSERT_NE(source.barCentre(), bar);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return content.resultView()->stateTextField()->text() ==
                   TranslateWindowController::kNoSelectionState;
        },
        5000));
    EXPECT_FALSE(panel.window()->isVisible());
    EXPECT_EQ(peer.requests().size(), 2);
}

TEST_F(SelectionTranslationOnX, AParagraphThatTkHandsOverInPiecesIsTranslatedWhole) {
    // Tk hands over a selection of 4000 bytes or more in pieces. The words "alpha" and "omega" open and end
    // it.
    const QString filler = QString(" lantern harbour meadow").repeated(220).left(5000 - 11);
    const QString paragraph = "alpha" + filler + " omega";
    ASSERT_EQ(paragraph.toUtf8().size(), 5000);
    test::TkTextWindow source(paragraph, {.columns = 126, .rows = 41, .fontSize = 8});
    ASSERT_TRUE(source.waitUntilReady());
    TranslateWindowController panel;
    SelectionGesture gesture;
    gesture.start([&] { panel.selectionTranslate(); });

    const QRect first = source.wordArea("alpha");
    const QRect last = source.wordArea("omega");
    ASSERT_FALSE(first.isEmpty() || last.isEmpty());
    dragBetween({first.left() + 1, first.center().y()}, {last.right() + 4, last.center().y()});

    ASSERT_TRUE(QTest::qWaitFor([&] { return !peer.requests().isEmpty(); }, 10000))
        << "selection of " << test::selectionTextNow().size() << " characters";
    EXPECT_EQ(peer.requests().first().formFields().value("q"), paragraph);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.window()->isVisible(); }, 5000));
}

}  // namespace
}  // namespace sorvel
