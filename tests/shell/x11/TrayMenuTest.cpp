/*
 * Starts a trayer process as a tray host on the test's X server and checks the status item against
 * it. The test waits until the tray is available, the icon has a valid geometry and the icon is
 * painted on screen. It then checks the tooltip and the two English menu titles, and uses the
 * first action to show the home window. Last, it pops up the menu under the icon and saves a grab
 * of the whole screen. TrayHost owns the process for the test's lifetime, and its destructor ends
 * it.
 */
#include "shell/services/AppDelegate.h"
#include "shell/tray/StatusItem.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>

using namespace sorvel;

namespace {

// A tray host on the test's X server, as a desktop panel would be.
class TrayHost {
  public:
    TrayHost() {
        process_.start(
            "trayer", {"--SetDockType", "true", "--edge", "top", "--align", "right", "--widthtype", "request",
                       "--height", "32", "--transparent", "false", "--tint", "0x2b2b2b"});
    }
    ~TrayHost() {
        process_.terminate();
        process_.waitForFinished(3000);
    }
    // Both steps must succeed: the process must start within 5 s, and the tray must become
    // available within 10 s. When the start fails, the tray is never polled.
    bool waitUntilReady() {
        return process_.waitForStarted(5000) &&
               QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000);
    }

  private:
    QProcess process_;
};

}  // namespace

TEST(StatusItem, TheTrayMenuOpensTheHomeWindowAndIsPhotographed) {
    TrayHost host;
    ASSERT_TRUE(host.waitUntilReady()) << "trayer did not take the tray";
    StatusItem item;
    // The geometry stays invalid until the host has embedded the icon, and the pixel check below
    // reads that rectangle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return item.trayIcon()->geometry().isValid(); }, 10000));
    EXPECT_EQ(item.trayIcon()->toolTip(), "Sorvel");
    // The icon's orange appears where the tray host placed it (once the host has embedded and painted it).
    const auto iconIsPainted = [&] {
        const QRect icon = item.trayIcon()->geometry();
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        for (int y = icon.top(); y <= icon.bottom(); ++y) {
            for (int x = icon.left(); x <= icon.right(); ++x) {
                const QColor c = screen.pixelColor(x, y);
                // One pixel with high red, middling green and low blue anywhere in the icon's
                // rectangle is enough.
                if (c.red() > 200 && c.green() > 100 && c.green() < 180 && c.blue() < 100) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(iconIsPainted, 10000));

    QStringList titles;
    for (QAction* action : item.menu()->actions()) {
        titles << action->text();
    }
    // The test's interface language is English (an en-US system).
    EXPECT_EQ(titles, (QStringList{"Open Sorvel", "Quit Sorvel"}));

    QWidget* home = AppDelegate::shared()->homeWc()->window();
    // The window must start hidden, so that exposure proves the first action opened it.
    ASSERT_FALSE(home->isVisible());
    item.menu()->actions().first()->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(home));
    home->move(40, 80);

    const QRect icon = item.trayIcon()->geometry();
    item.menu()->popup(
        QPoint(icon.left() - item.menu()->sizeHint().width() + icon.width(), icon.bottom() + 2));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(item.menu()));
    QTest::qWait(300);
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots/shell";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(shot.save(folder + "/home-window-and-tray-menu.png"));
    item.menu()->hide();
}
