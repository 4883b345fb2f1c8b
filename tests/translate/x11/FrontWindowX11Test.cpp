// Handing the focus back to the user's window on a private X server. No window manager runs there, so the
// backend takes the window with the input focus as the active one and gives the focus back by setting the
// input focus itself; the window manager's way (_NET_ACTIVE_WINDOW) is not exercised here.
#include "platform/Seam.h"
#include "platform/linux/X11FrontWindow.h"
#include "support/PasteTargetProcess.h"
#include "support/Xdotool.h"
#include "translate/panel/TranslateWindow.h"
#include "translate/panel/TranslateWindowController.h"

#include <gtest/gtest.h>

#include <QTest>

namespace sorvel {
namespace {

using test::xdotool;
using test::xdotoolOutput;

// The window that holds the X input focus, as another client sees it.
QString focusedWindow() {
    return xdotoolOutput({"getwindowfocus", "-f"});
}

TEST(FrontWindowOnX, TheFocusGoesBackToTheOtherProgramsWindowThatThePanelTookItFrom) {
    Seam<FrontWindow>::install(std::make_unique<X11FrontWindow>());
    test::PasteTargetProcess other;
    ASSERT_TRUE(other.waitUntilReady());
    const QString otherWindow = focusedWindow();
    ASSERT_FALSE(otherWindow.isEmpty());

    // Typed input remembers the other program's window, then the panel takes the focus.
    TranslateWindowController panel;
    panel.inputTranslate();
    ASSERT_EQ(panel.lastFrontmostApplication(), otherWindow.toULongLong());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return focusedWindow() == QString::number(panel.window()->winId()); }, 5000));

    // While our own panel has the focus, the window remembered before stays.
    panel.saveFrontmostApplication();
    EXPECT_EQ(panel.lastFrontmostApplication(), otherWindow.toULongLong());

    panel.activeLastFrontmostApplication();
    EXPECT_FALSE(panel.lastFrontmostApplication());
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusedWindow() == otherWindow; }, 5000))
        << qPrintable(focusedWindow());
    // Keys go to the other program's field again.
    xdotool({"type", "back"});
    EXPECT_TRUE(other.waitForText("back"));
}

TEST(FrontWindowOnX, AWindowThatIsGoneIsNeitherAliveNorActivated) {
    X11FrontWindow windows;
    FrontWindowId gone = 0;
    {
        test::PasteTargetProcess other;
        ASSERT_TRUE(other.waitUntilReady());
        const std::optional<FrontWindowId> front = windows.current();
        ASSERT_TRUE(front);
        EXPECT_TRUE(windows.isAlive(*front));
        gone = *front;
    }
    EXPECT_FALSE(windows.isAlive(gone));
    EXPECT_FALSE(windows.activate(gone));
    EXPECT_FALSE(windows.current());  // the focus went back to the root: no window is active
}

}  // namespace
}  // namespace sorvel
