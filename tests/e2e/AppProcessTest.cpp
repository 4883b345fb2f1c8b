// The program as a user starts it: the real binary as a child process, in a private HOME.
#include "support/OddFiles.h"
#include "support/ProgramRunLogs.h"
#include "support/TestEnvironment.h"
#include "support/WebEngineChildEnvironment.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <fcntl.h>
#include <grp.h>
#include <unistd.h>
#include <csignal>

namespace {

QProcessEnvironment appEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("XDG_SESSION_TYPE");
    return environment;
}

// A display number that no X server on this machine serves.
QString unservedDisplay() {
    int number = 4711;
    while (QFile::exists(QString("/tmp/.X11-unix/X%1").arg(number))) {
        ++number;
    }
    return QString(":%1").arg(number);
}

// The program started on the offscreen platform (`prepareChild` may change its standard channels before it
// runs), its lines and the streams' text gathered; ended with SIGTERM once it has started. The run logs are
// removed afterwards.
struct OffscreenRun {
    QString log;     // what the run wrote to its log file
    QString output;  // what stayed on its standard output and standard error
    int exitCode = -1;
};

OffscreenRun runOffscreenUntilStarted(QProcessEnvironment environment,
                                      const std::function<void()>& prepareChild = {}) {
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::MergedChannels);
    if (prepareChild) {
        app.setChildProcessModifier(prepareChild);
    }
    app.start(SORVEL_APP_BINARY, {});
    OffscreenRun run;
    if (!app.waitForStarted(10000) ||
        !QTest::qWaitFor([] { return sorvel::test::programRunLogs().contains("Sorvel starts"); }, 60000)) {
        ADD_FAILURE() << "it did not start: " << sorvel::test::programRunLogs().toStdString()
                      << app.readAll().toStdString();
        app.kill();
        app.waitForFinished(10000);
        return run;
    }
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    EXPECT_TRUE(app.waitForFinished(30000));
    run.log = sorvel::test::programRunLogs();
    run.output = QString::fromUtf8(app.readAll());
    run.exitCode = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    QDir(sorvel::test::TestEnvironment::documentsDir() + "/Log").removeRecursively();
    return run;
}

// The names of the windows that the X server `display` shows, one a line.
QString visibleWindowNames(const QString& display) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display);
    QProcess xdotool;
    xdotool.setProcessEnvironment(environment);
    xdotool.start("xdotool", {"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"});
    xdotool.waitForFinished(10000);
    return QString::fromUtf8(xdotool.readAllStandardOutput());
}

// The user "nobody", whose home folder in the password database does not exist.
constexpr uid_t kNobody = 65534;

// Prepares `app` to run as "nobody" with HOME and the XDG folders unset, so that it has no home folder at
// all, and `runtime` (made its own) as its runtime folder; `prepareChild` may then change its standard
// channels. Needs root.
void startWithoutAnyHomeFolder(QProcess& app, const QTemporaryDir& runtime,
                               const std::function<void()>& prepareChild = {}) {
    ASSERT_EQ(::chown(QFile::encodeName(runtime.path()).constData(), kNobody, kNobody), 0);
    QProcessEnvironment environment = appEnvironment();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        environment.remove(name);
    }
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // The web engine's known faults under the sanitizer, as in the web view tests.
    environment.insert("ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":new_delete_type_mismatch=0");
    environment.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.setChildProcessModifier([prepareChild] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(125);
        }
        if (prepareChild) {
            prepareChild();
        }
    });
    app.start(SORVEL_APP_BINARY, {});
    ASSERT_TRUE(app.waitForStarted(10000));
}

// True once the program running with runtime folder `runtime` answers a reopen request on its instance
// socket: its event loop runs, so its start is behind it.
bool answersAReopenRequest(const QString& runtime) {
    QLocalSocket socket;
    socket.connectToServer(runtime + "/sorvel-instance");
    if (!socket.waitForConnected(1000)) {
        return false;
    }
    socket.write("reopen\n");
    QByteArray answer;
    (void)QTest::qWaitFor(
        [&] {
            socket.waitForReadyRead(100);
            answer += socket.readAll();
            return answer.contains('\n') || socket.state() != QLocalSocket::ConnectedState;
        },
        5000);
    return answer == "ok\n";
}

TEST(AppProcess, WithoutAnXDisplayItSaysWhatIsWrongAndEndsWithAnErrorStatus) {
    struct Case {
        QString display;
        const char* says;
    };
    for (const Case& c : {Case{QString(), "no X display is set"},
                          Case{unservedDisplay(), "cannot connect to the X display"}}) {
        QProcessEnvironment environment = appEnvironment();
        if (!c.display.isEmpty()) {
            environment.insert("DISPLAY", c.display);
        }
        QProcess app;
        app.setProcessEnvironment(environment);
        app.start(SORVEL_APP_BINARY, {});
        ASSERT_TRUE(app.waitForFinished(30000)) << c.says;
        const QString errors = QString::fromLocal8Bit(app.readAllStandardError());
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit)
            << "it must end, not abort: " << errors.toStdString();
        EXPECT_NE(app.exitCode(), 0);
        EXPECT_TRUE(errors.contains(c.says)) << errors.toStdString();
        EXPECT_FALSE(errors.contains("Reinstalling")) << errors.toStdString();
    }
}

TEST(AppProcess, HangUpEndsTheProgramInOrderLikeTerminate) {
    for (const int signal : {SIGHUP, SIGTERM}) {
        QProcessEnvironment environment = appEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess app;
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(SORVEL_APP_BINARY, {});
        ASSERT_TRUE(app.waitForStarted(10000));
        // Standard output is no terminal here, so the program's lines go to this run's log file.
        ASSERT_TRUE(
            QTest::qWaitFor([] { return sorvel::test::programRunLogs().contains("Sorvel starts"); }, 60000))
            << sorvel::test::programRunLogs().toStdString() << app.readAll().toStdString();
        ::kill(static_cast<pid_t>(app.processId()), signal);
        ASSERT_TRUE(app.waitForFinished(30000));
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(app.exitCode(), 0) << app.readAll().toStdString();
        EXPECT_TRUE(sorvel::test::programRunLogs().contains("Sorvel ends"))
            << sorvel::test::programRunLogs().toStdString();
        QDir(sorvel::test::TestEnvironment::documentsDir() + "/Log").removeRecursively();
    }
}

TEST(AppProcess, EveryLineOfARunIsInItsLogFileAndNoneStaysOnTheStreams) {
    const OffscreenRun run = runOffscreenUntilStarted(appEnvironment());
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // Lines of the first moments: the system language and the per-install id, logged while the services and
    // windows are built.
    EXPECT_TRUE(run.log.contains("系统语言：")) << run.log.toStdString();
    EXPECT_TRUE(run.log.contains("uuid:")) << run.log.toStdString();
    EXPECT_FALSE(run.output.contains("行] ")) << run.output.toStdString();
    EXPECT_FALSE(run.log.contains("Wayland")) << "an X11 session needs no word on Wayland";
}

TEST(AppProcess, InAWaylandSessionTheLogSaysOnceWhatReachesOnlyX11Programs) {
    QProcessEnvironment environment = appEnvironment();
    environment.insert("WAYLAND_DISPLAY", "wayland-0");
    const OffscreenRun run = runOffscreenUntilStarted(environment);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.log.count("global keys, selection translation and screen capture reach X11 programs only"),
              1)
        << run.log.toStdString();
}

// The web engine refuses to run as root with its sandbox on; the program turns it off for root.
TEST(AppProcess, AsRootWithoutTheSandboxVariableItShowsItsHomeWindowAndEndsOnTerminate) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only a root process meets the web engine's refusal";
    }
    sorvel::test::XvfbServer xvfb;
    ASSERT_TRUE(xvfb.isRunning()) << xvfb.error().toStdString();
    QProcessEnvironment environment = appEnvironment();
    environment.remove("QTWEBENGINE_DISABLE_SANDBOX");
    environment.insert("DISPLAY", xvfb.display());
    sorvel::test::addWebEngineChildSettings(environment);
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(SORVEL_APP_BINARY, {});
    ASSERT_TRUE(app.waitForStarted(10000));

    const bool shown = QTest::qWaitFor(
        [&] {
            return app.state() == QProcess::NotRunning ||
                   visibleWindowNames(xvfb.display()).split('\n').contains("Sorvel");
        },
        60000);
    ASSERT_TRUE(shown && app.state() == QProcess::Running)
        << "status " << app.exitCode() << ": " << app.readAll().toStdString();
    // Still there once the web pages had time to start their processes.
    QTest::qWait(3000);
    ASSERT_EQ(app.state(), QProcess::Running) << app.readAll().toStdString();
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAll().toStdString();
    EXPECT_EQ(sorvel::test::programRunLogs().count("web engine's sandbox is off"), 1)
        << sorvel::test::programRunLogs().toStdString();
}

// Starts the program on the offscreen platform and ends it with SIGTERM once it has started; `prepareChild`
// may change the child's standard channels before it runs. Returns what the program and its run logs said;
// the test fails when it does not come up, or does not end in order.
QString startAndEnd(const std::function<void()>& prepareChild = {}) {
    const OffscreenRun run = runOffscreenUntilStarted(appEnvironment(), prepareChild);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.log.contains("Sorvel ends")) << run.log.toStdString();
    return run.output + run.log;
}

TEST(AppProcess, ANamedPipeInPlaceOfAStartUpFileIsReportedAndTheProgramStartsAndEnds) {
    const QString folder = sorvel::test::TestEnvironment::configDir();
    for (const char* name : {"services.ini", "settings.json"}) {
        QDir().mkpath(folder);
        const QString path = folder + "/" + name;
        QFile::remove(path);  // an earlier run wrote its settings
        ASSERT_TRUE(sorvel::test::makeFifo(path));
        const QString said = startAndEnd();
        EXPECT_TRUE(said.contains(path + " is not a regular file; ignored")) << said.toStdString();
        EXPECT_EQ(sorvel::test::fileKind(path), "fifo");
        // Lets go of a program that still blocks on the pipe, so that nothing outlives the test.
        const sorvel::test::FifoRelease release(path, 0);
        QFile::remove(path);
        QDir(sorvel::test::TestEnvironment::documentsDir() + "/Log").removeRecursively();
    }
}

// Without a home folder there is no run log to take over the streams, so the program's first line (that there
// is no home folder) goes to the pipe whose reader has gone, and so does every line after it.
TEST(AppProcess, OutputToAPipeWhoseReaderHasGoneDoesNotEndTheProgram) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to start the program as a user without a home folder";
    }
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    const int writeEnd = ends[1];
    QTemporaryDir runtime(QDir::tempPath() + "/sorvel-runtime-XXXXXX");
    QProcess app;
    startWithoutAnyHomeFolder(app, runtime, [writeEnd] {
        ::dup2(writeEnd, STDOUT_FILENO);
        ::dup2(writeEnd, STDERR_FILENO);
    });
    ::close(writeEnd);
    if (testing::Test::HasFatalFailure()) {
        return;
    }
    const bool started = QTest::qWaitFor(
        [&] { return app.state() == QProcess::NotRunning || answersAReopenRequest(runtime.path()); }, 60000);
    ASSERT_TRUE(started && app.state() == QProcess::Running)
        << (app.exitStatus() == QProcess::CrashExit ? "killed by a signal" : "ended with status ")
        << app.exitCode();
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << "it writes its last lines to the pipe, too";
    EXPECT_EQ(app.exitCode(), 0);
}

// Without a home folder there is no log folder: the run logs in the folder the program is started from are
// not its own and stay, whatever their names.
TEST(AppProcess, WithoutAnyHomeFolderItSaysSoKeepsTheSettingsInMemoryAndLeavesTheWorkingFolderAlone) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to start the program as another user";
    }
    QTemporaryDir working(QDir::tempPath() + "/sorvel-working-XXXXXX");
    for (int day = 1; day <= 40; ++day) {
        sorvel::test::writeFile(
            working.filePath(QString("2026-01-%1 10:00:00.log").arg(day, 2, 10, QChar('0'))), "a run log\n");
    }
    // "nobody" may delete in it.
    ASSERT_EQ(::chown(QFile::encodeName(working.path()).constData(), kNobody, kNobody), 0);
    const QStringList before = QDir(working.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QTemporaryDir runtime(QDir::tempPath() + "/sorvel-runtime-XXXXXX");
    QProcess app;
    app.setWorkingDirectory(working.path());
    startWithoutAnyHomeFolder(app, runtime);
    if (testing::Test::HasFatalFailure()) {
        return;
    }
    QString said;
    // With no folder for a log file, the program's lines stay on its standard output.
    const bool started = QTest::qWaitFor(
        [&] {
            said += QString::fromLocal8Bit(app.readAll());
            return said.contains("Sorvel starts") || app.state() == QProcess::NotRunning;
        },
        60000);
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(30000));
    said += QString::fromLocal8Bit(app.readAll());
    EXPECT_TRUE(started && said.contains("Sorvel starts")) << said.toStdString();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << said.toStdString();
    EXPECT_EQ(app.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("there is no home folder")) << said.toStdString();
    EXPECT_TRUE(said.contains("this run keeps them in memory only")) << said.toStdString();
    // No start-at-login entry is tried: its path would be made from the missing home (the root folder).
    EXPECT_FALSE(said.contains("cannot write the start-at-login entry")) << said.toStdString();
    EXPECT_EQ(
        QDir(working.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join('\n').toStdString(),
        before.join('\n').toStdString());
}

// The start-at-login entry is applied at every start: one that is already right stays the same file.
TEST(AppProcess, ASecondStartLeavesARightStartAtLoginEntryUntouched) {
    const QString entry =
        QFileInfo(sorvel::test::TestEnvironment::configDir()).path() + "/autostart/sorvel.desktop";
    startAndEnd();
    const QString first = sorvel::test::fileIdentity(entry);
    ASSERT_FALSE(first.isEmpty()) << "the switch is on by default";
    startAndEnd();
    EXPECT_EQ(sorvel::test::fileIdentity(entry).toStdString(), first.toStdString());
}

}  // namespace
