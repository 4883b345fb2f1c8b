// The real program on the test's X server with its home window shown and another program's window lying over
// it, as the home window lies behind the programs the user works in: selection translation and the panel's
// click outside work there as they do beside the home window.
#include "foundation/LanguageManger.h"
#include "foundation/UserDefaultsHelpers.h"
#include "servers/BaiduTranslatePeer.h"
#include "support/ProgramRunLogs.h"
#include "support/TkTextWindow.h"
#include "support/WebEngineChildEnvironment.h"
#include "support/Xdotool.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRect>
#include <QTest>

#include <csignal>

namespace {

using sorvel::test::dragAcross;
using sorvel::test::xdotool;
using sorvel::test::xdotoolOutput;

const QString kAppId = "20240101000000001";
const QString kSecret = "loopback-secret";

// The program's visible windows (all are named "Sorvel") by their place on the screen.
QList<QRect> programWindows() {
    QList<QRect> windows;
    const QStringList lines =
        xdotoolOutput({"search", "--onlyvisible", "--name", "^Sorvel$", "getwindowgeometry", "--shell", "%@"})
            .split('\n');
    QRect window;
    for (const QString& line : lines) {
        const QString value = line.section('=', 1);
        if (line.startsWith("X="))
            window.moveLeft(value.toInt());
        else if (line.startsWith("Y="))
            window.moveTop(value.toInt());
        else if (line.startsWith("WIDTH="))
            window.setWidth(value.toInt());
        else if (line.startsWith("HEIGHT=")) {
            window.setHeight(value.toInt());
            windows << window;
            window = {};
        }
    }
    return windows;
}

}  // namespace

TEST(WholeProgramSelection,
     AWordDraggedInAnotherProgramOverTheHomeWindowIsTranslatedAndAClickThereClosesThePanel) {
    sorvel::test::BaiduTranslatePeer peer{kAppId, kSecret};
    // Selection translation is switched on in the settings, as the user does once.
    sorvel::mm_write(true, sorvel::LanguageManger::kTransOpenKey);

    // The program, the other program and the user's input all go to the test's X server.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("SORVEL_BAIDU_BASE_URL", peer.baseUrl());
    environment.insert("SORVEL_BAIDU_APP_ID", kAppId);
    environment.insert("SORVEL_BAIDU_SECRET_KEY", kSecret);
    sorvel::test::addWebEngineChildSettings(environment);

    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(SORVEL_APP_BINARY, {});
    ASSERT_TRUE(app.waitForStarted(10000));
    // The home window opens at start, 80 % x 70 % of the 1280 x 800 screen, in its middle.
    const QRect home(128, 120, 1024, 560);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return app.state() == QProcess::NotRunning || programWindows().contains(home); }, 60000))
        << app.readAll().toStdString();

    // Another program's window, mapped later, lies over the home window.
    sorvel::test::TkTextWindow other("lantern harbour meadow");
    ASSERT_TRUE(other.waitUntilReady());
    xdotool({"search", "--onlyvisible", "--class", "Wish", "windowmove", "%@", "300", "300"});
    QRect word;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            word = other.wordArea("lantern");
            return word.top() > 300;
        },
        10000));
    ASSERT_TRUE(home.contains(word));

    dragAcross(word);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !peer.requests().isEmpty(); }, 20000))
        << sorvel::test::programRunLogs().toStdString();
    EXPECT_EQ(peer.requests().first().formFields().value("q"), "lantern");
    QRect panel;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QRect& window : programWindows()) {
                if (window != home)
                    panel = window;
            }
            return !panel.isEmpty();
        },
        10000));

    // A click into the other program, over the home window and beside the panel, closes the panel.
    const QPoint bar = other.barCentre();
    ASSERT_TRUE(home.contains(bar) && !panel.contains(bar));
    xdotool({"mousemove", QString::number(bar.x()), QString::number(bar.y()), "click", "1"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return programWindows() == QList<QRect>{home}; }, 10000));

    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    EXPECT_TRUE(app.waitForFinished(30000));
}
