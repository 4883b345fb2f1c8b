// The program's window lying under another program's window on a private X server, as the home window lies
// behind the programs the user works in: a press belongs to the program only where one of its windows is the
// one on top. Run on the bare server and under a window manager, which puts each window into a frame.
#include "platform/Seam.h"
#include "platform/linux/X11PrimarySelection.h"
#include "platform/linux/XInputGlobalInput.h"
#include "servers/BaiduTranslatePeer.h"
#include "support/ServiceSettingOverride.h"
#include "support/TkTextWindow.h"
#include "support/WindowManager.h"
#include "support/Xdotool.h"
#include "translate/events/MMEventMonitor.h"
#include "translate/events/SelectionGesture.h"
#include "translate/panel/TranslateViewController.h"
#include "translate/panel/TranslateWindow.h"
#include "translate/panel/TranslateWindowController.h"
#include "translate/widgets/ResultView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <memory>

namespace sorvel {
namespace {

using test::xdotool;

const QString kAppId = "20240101000000001";
const QString kSecret = "loopback-secret";

// A place on the bare desktop, right of and below the stand-in home window.
const QPoint kDesktop(1150, 700);
// A place on the stand-in home window where nothing lies over it.
const QPoint kHomeOnly(900, 450);

QString at(QPoint point) {
    return QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
}

void moveTo(QPoint point) {
    xdotool({"mousemove", QString::number(point.x()), QString::number(point.y())});
}

// The line of `xwininfo -tree` that names the window's parent, as another client sees it.
QString parentLine(WId window) {
    QProcess xwininfo;
    xwininfo.start("xwininfo", {"-tree", "-id", QString::number(window)});
    xwininfo.waitForFinished(5000);
    for (const QString& line : QString::fromUtf8(xwininfo.readAllStandardOutput()).split('\n')) {
        if (line.trimmed().startsWith("Parent window id:"))
            return line.trimmed();
    }
    return {};
}

// What the global monitor reports, as "<kind> x,y" lines in the order of the events.
struct Log {
    QStringList lines;
    MMEventMonitor::Handler handler() {
        return [this](const InputEvent& event) {
            const char* kind = event.type == InputEventType::LeftMouseDown      ? "press"
                               : event.type == InputEventType::LeftMouseUp      ? "release"
                               : event.type == InputEventType::LeftMouseDragged ? "drag"
                                                                                : "move";
            lines << QStringLiteral("%1 %2").arg(kind, at(event.globalPosition.toPoint()));
        };
    }
    bool has(const QString& line) const { return lines.contains(line); }
};

// The param: whether a window manager runs.
class WindowUnderAnotherProgram : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        if (GetParam()) {
            windowManager = std::make_unique<test::WindowManager>();
            ASSERT_TRUE(windowManager->waitUntilRunning());
        }
        Seam<GlobalInput>::install(std::make_unique<XInputGlobalInput>());
        // A stand-in for the home window: frameless, 80 % x 70 % of the 1280 x 800 screen.
        home.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        home.setGeometry(0, 0, 1024, 560);
        home.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&home));
        // Under the manager the window lies in a frame, and the frame is what the root window stacks.
        const QString parent = parentLine(home.winId());
        ASSERT_TRUE(parent.startsWith("Parent window id: 0x"));
        EXPECT_EQ(!parent.contains("(the root window)"), GetParam()) << qPrintable(parent);
        // Mapped after the home window, the other program's window lies over it.
        other = std::make_unique<test::TkTextWindow>("lantern harbour meadow");
        ASSERT_TRUE(other->waitUntilReady());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !test::xdotoolOutput({"search", "--onlyvisible", "--class", "Wish"}).isEmpty();
            },
            10000));
        word = other->wordArea("lantern");
        bar = other->barCentre();
        ASSERT_FALSE(word.isEmpty());
        ASSERT_TRUE(home.frameGeometry().contains(word) && home.frameGeometry().contains(bar));
        ASSERT_FALSE(home.frameGeometry().contains(kDesktop));
        ASSERT_LT(other->wordArea("meadow").right(), kHomeOnly.x());
    }
    void TearDown() override {
        for (const char* key : {"baidu/base_url", "baidu/app_id", "baidu/secret_key"})
            test::clearServiceSetting(key);
    }
    // Clicks on the bare desktop and waits until the global monitor `log` has seen it: every event before the
    // click has been handled by then, since the monitor reads the events in the server's order.
    void clickOnDesktopAndWait(const Log& log) {
        moveTo(kDesktop);
        xdotool({"click", "1"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.has("release " + at(kDesktop)); }, 10000));
    }

    std::unique_ptr<test::WindowManager> windowManager;
    QWidget home;
    std::unique_ptr<test::TkTextWindow> other;
    QRect word;
    QPoint bar;
};

TEST_P(WindowUnderAnotherProgram,
       PressesAndMovesInTheOtherProgramAreReportedAndThoseOnTheVisibleWindowAreNot) {
    Log global;
    const auto monitor = MMEventMonitor::globalMonitorWithEvent(
        inputEventMask(InputEventType::LeftMouseDown) | inputEventMask(InputEventType::LeftMouseUp) |
            inputEventMask(InputEventType::MouseMoved),
        global.handler());
    monitor->start();
    int localReleases = 0;
    const auto local = MMEventMonitor::localMonitorWithEvent(inputEventMask(InputEventType::LeftMouseUp),
                                                             [&](const InputEvent&) { ++localReleases; });
    local->start();

    // In the other program, over the home window's area: a move (the snip's monitors watch those) and a
    // click.
    moveTo(bar);
    xdotool({"mousemove_relative", "--", "4", "0"});
    const QPoint moved = bar + QPoint(4, 0);
    xdotool({"click", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return global.has("release " + at(moved)); }, 10000))
        << qPrintable(global.lines.join("; "));
    EXPECT_TRUE(global.has("move " + at(moved)));
    EXPECT_TRUE(global.has("press " + at(moved)));

    // On the part of the home window that nothing covers: the program's own, seen by the window itself.
    global.lines.clear();
    moveTo(kHomeOnly);
    xdotool({"mousemove_relative", "--", "4", "0"});
    xdotool({"click", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return localReleases == 1; }, 10000));
    clickOnDesktopAndWait(global);
    EXPECT_EQ(global.lines.filter(at(kHomeOnly + QPoint(4, 0))), QStringList());
}

TEST_P(WindowUnderAnotherProgram, AWordDraggedInTheOtherProgramIsTranslatedAndADragInTheWindowIsNotTaken) {
    test::BaiduTranslatePeer peer{kAppId, kSecret};
    test::setServiceSetting("baidu/base_url", peer.baseUrl());
    test::setServiceSetting("baidu/app_id", kAppId);
    test::setServiceSetting("baidu/secret_key", kSecret);
    Seam<PrimarySelection>::install(std::make_unique<X11PrimarySelection>());
    TranslateWindowController panel;
    SelectionGesture gesture;
    gesture.start([&] { panel.selectionTranslate(); });

    test::dragAcross(word);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !peer.requests().isEmpty(); }, 10000))
        << "no translation asked for; the panel says "
        << qPrintable(panel.viewController()->resultView()->stateTextField()->text());
    EXPECT_EQ(peer.requests().first().formFields().value("q"), "lantern");
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.window()->isVisible(); }, 5000));
    panel.hidden();

    // A drag in the home window is the program's own: the gesture, which watches the global monitor's drags,
    // never hears of it.
    Log global;
    const auto monitor = MMEventMonitor::globalMonitorWithEvent(
        inputEventMask(InputEventType::LeftMouseDragged) | inputEventMask(InputEventType::LeftMouseUp),
        global.handler());
    monitor->start();
    test::dragBetween(kHomeOnly, kHomeOnly + QPoint(60, 0));
    clickOnDesktopAndWait(global);
    EXPECT_EQ(global.lines, QStringList{"release " + at(kDesktop)});
    EXPECT_EQ(peer.requests().size(), 1);
}

TEST_P(WindowUnderAnotherProgram, AClickInTheOtherProgramClosesTheUnpinnedPanelAndAClickInThePanelDoesNot) {
    // Installed before the panel's own monitor, this one hears each press first: a line "hidden" in the log
    // follows the press that closed the panel.
    Log log;
    const auto monitor =
        MMEventMonitor::globalMonitorWithEvent(inputEventMask(InputEventType::LeftMouseDown), log.handler());
    monitor->start();
    TranslateWindowController panel;
    struct HideWatch : QObject {
        QStringList* lines = nullptr;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Hide)
                *lines << "hidden";
            return false;
        }
    } hideWatch;
    hideWatch.lines = &log.lines;
    panel.window()->installEventFilter(&hideWatch);

    moveTo(word.center());
    panel.inputTranslate();  // opens at the pointer, over the other program's words
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window()));
    const QRect panelArea = panel.window()->frameGeometry();
    ASSERT_FALSE(panelArea.contains(bar));

    int localReleases = 0;
    const auto local = MMEventMonitor::localMonitorWithEvent(inputEventMask(InputEventType::LeftMouseUp),
                                                             [&](const InputEvent&) { ++localReleases; });
    local->start();
    moveTo(panelArea.center());
    xdotool({"click", "1"});
    // The pointer stays on the panel until the program has had the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return localReleases == 1; }, 10000));
    moveTo(bar);
    xdotool({"click", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.has("hidden"); }, 10000))
        << "the panel stayed; presses heard: " << qPrintable(log.lines.join("; "));
    EXPECT_EQ(log.lines, (QStringList{"press " + at(bar), "hidden"}));
}

INSTANTIATE_TEST_SUITE_P(Desktop, WindowUnderAnotherProgram, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& row) {
                             return row.param ? "WithWindowManager" : "BareServer";
                         });

}  // namespace
}  // namespace sorvel
