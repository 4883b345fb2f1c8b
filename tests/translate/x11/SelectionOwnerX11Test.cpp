// Reading the desktop's selection on a private X server when its owner or this program is slow: an owner
// that never hands over its text, and a drag that a busy program handles only after it has ended.
#include "platform/Log.h"
#include "platform/Seam.h"
#include "platform/linux/X11PrimarySelection.h"
#include "platform/linux/XInputGlobalInput.h"
#include "support/EventLoopGaps.h"
#include "support/TkTextWindow.h"
#include "support/Xdotool.h"
#include "translate/events/SelectionGesture.h"
#include "translate/panel/TranslateViewController.h"
#include "translate/panel/TranslateWindow.h"
#include "translate/panel/TranslateWindowController.h"
#include "translate/widgets/ResultView.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace sorvel {
namespace {

using test::xdotool;

class SelectionOwnerOnX : public testing::Test {
  protected:
    void SetUp() override {
        Seam<PrimarySelection>::install(std::make_unique<X11PrimarySelection>());
        Seam<GlobalInput>::install(std::make_unique<XInputGlobalInput>());
    }

    static QString state(TranslateWindowController& panel) {
        return panel.viewController()->resultView()->stateTextField()->text();
    }
};

TEST_F(SelectionOwnerOnX, AnOwnerThatNeverAnswersLeavesTheProgramRunningAndShowsNoPanel) {
    QStringList lines;
    log::setSinkForTesting([&lines](const QString& line) { lines << line; });
    TranslateWindowController panel;
    xdotool({"mousemove", "600", "500"});
    xdotool({"click", "1"});
    // Another client takes the selection after the press and never reads the requests for its text.
    Display* owner = XOpenDisplay(nullptr);
    ASSERT_NE(owner, nullptr);
    const Window ownerWindow = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(owner, XA_PRIMARY, ownerWindow, CurrentTime);
    XSync(owner, False);
    QTest::qWait(200);

    test::EventLoopGaps gaps;
    panel.selectionTranslate();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return state(panel) == TranslateWindowController::kNoSelectionState; }, 3000));
    EXPECT_LT(gaps.longestMs(), 500);
    EXPECT_FALSE(panel.window()->isVisible());
    EXPECT_TRUE(lines.join('\n').contains("did not hand over the text")) << qPrintable(lines.join('\n'));
    log::setSinkForTesting(nullptr);
    XCloseDisplay(owner);
}

TEST_F(SelectionOwnerOnX, TheServersAnswerThatNoOneHoldsTheSelectionIsHandledAtOnce) {
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XSetSelectionOwner(other, XA_PRIMARY, None, CurrentTime);
    XSync(other, False);
    XCloseDisplay(other);
    X11PrimarySelection selection;
    // The server answers at once, so its answer often comes while the program still flushes its connection,
    // which reads the answer into Xlib's queue, where the socket's notifier no longer sees it. Whether it
    // does depends on timing: of twenty reads, some are all but certain to be answered that way.
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE(attempt);
        QElapsedTimer clock;
        clock.start();
        std::optional<QString> text;
        selection.readText([&text](const QString& read, quint32) { text = read; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return text.has_value(); }, 5000));
        EXPECT_EQ(*text, "");
        EXPECT_LT(clock.elapsed(), PrimarySelection::kReadTimeoutMs / 2);
    }
}

TEST_F(SelectionOwnerOnX, ADragThatABusyProgramHandlesLateStillShowsItsSelection) {
    QStringList lines;
    log::setSinkForTesting([&lines](const QString& line) { lines << line; });
    test::TkTextWindow source("lantern harbour meadow");
    ASSERT_TRUE(source.waitUntilReady());
    TranslateWindowController panel;
    SelectionGesture gesture;
    gesture.start([&] { panel.selectionTranslate(); });
    const QRect word = source.wordArea("harbour");
    ASSERT_FALSE(word.isEmpty());

    // The whole drag happens while the program is busy: the press and the change of the selection's owner
    // wait for it together, and may be handled in either order.
    QStringList chain = {"mousemove", QString::number(word.left() + 1), QString::number(word.center().y()),
                         "mousedown", "1"};
    for (int step = 0; step < 4; ++step) {
        chain << "mousemove_relative" << QString::number((word.width() + 3) / 4) << "0";
    }
    chain << "mouseup"
          << "1";
    QProcess drag;
    drag.start("xdotool", chain);
    ASSERT_TRUE(drag.waitForFinished(5000));
    // Still busy until Tk, which may lag on a loaded machine, holds the word.
    QElapsedTimer busy;
    busy.start();
    QString held;
    while (held != "harbour" && busy.elapsed() < 5000) {
        QProcess xclip;
        xclip.start("xclip", {"-o", "-selection", "primary"});
        xclip.waitForFinished(2000);
        held = QString::fromUtf8(xclip.readAllStandardOutput());
        QThread::msleep(20);
    }
    ASSERT_EQ(held, "harbour");

    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return panel.viewController()->queryText() == "harbour" && panel.window()->isVisible(); },
        15000))
        << qPrintable(panel.viewController()->queryText()) << " / " << qPrintable(state(panel)) << "\n"
        << qPrintable(lines.join('\n'));
    log::setSinkForTesting(nullptr);
}

}  // namespace
}  // namespace sorvel
