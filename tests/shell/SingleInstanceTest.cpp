/*
 * Checks that the program runs as a single instance per user runtime folder. In the first test, a
 * LaunchSequence in this process claims the instance. A separately started program binary then
 * hands its launch to this process and exits with code 0, and the home window that was hidden
 * becomes visible. The second test checks two things: a leftover file at the socket path does not
 * stop a claim, and a later claim fails while the first instance's reopen callback runs only once
 * the event loop turns.
 */
#include "shell/services/AppDelegate.h"
#include "shell/startup/LaunchSequence.h"
#include "shell/startup/SingleInstance.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace sorvel;

namespace {

// A private runtime folder, as the session gives one to each user.
QString useRuntimeDir() {
    // The folder lies under the test home and is made owner-only before XDG_RUNTIME_DIR is pointed
    // at it; each test calls this before touching the socket path.
    const QString dir = test::TestEnvironment::home() + "/run";
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", dir.toUtf8());
    return dir;
}

}  // namespace

TEST(SingleInstance, ASecondLaunchShowsTheFirstOnesWindowAndEnds) {
    useRuntimeDir();
    LaunchSequence first([] {});
    ASSERT_TRUE(first.claimSingleInstance());
    QWidget* window = AppDelegate::shared()->homeWc()->window();
    ASSERT_FALSE(window->isVisible());

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the child start without a display, and merged channels let the
    // failure messages print all its output.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(SORVEL_APP_BINARY, {});
    ASSERT_TRUE(second.waitForStarted(10000));
    // The second process waits for our answer, so the event loop must run while it does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 60000))
        << second.readAll().constData();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().constData();
    EXPECT_TRUE(window->isVisible());
}

TEST(SingleInstance, TheSocketOfAProgramThatDiedIsTakenOver) {
    const QString dir = useRuntimeDir();
    // An empty regular file stands at the socket path, so the claim below must succeed despite it.
    QFile leftover(SingleInstance::socketPath());  // a socket file without a process behind it
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    SingleInstance instance;
    int reopens = 0;
    ASSERT_TRUE(instance.claim([&] { ++reopens; }));

    SingleInstance later;
    // The first instance still holds the path, so this claim fails and its request reaches the
    // first instance's callback.
    EXPECT_FALSE(later.claim([] {}));
    EXPECT_EQ(reopens, 0) << "the request is answered on the event loop";
    ASSERT_TRUE(QTest::qWaitFor([&] { return reopens == 1; }, 5000));
}
