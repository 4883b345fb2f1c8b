/*
 * Exercises crash capture end to end. A helper program is started in a child process and dies in a
 * chosen way, and the report files it leaves in a private crash folder are read back and checked
 * for name, header, stack and permissions. Other tests call the file tool directly to check
 * naming, empty reports and the local-time formatter used by the signal handler. The upload client
 * is tested against a loopback HTTP server whose address is passed through an environment variable
 * before the program state is restarted. Each test gets a fresh temporary directory from the
 * fixture.
 */
#include "foundation/crash/CrashReportClient.h"
#include "foundation/crash/MMCrashFileTool.h"
#include "platform/ServiceSettings.h"
#include "servers/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sorvel {
namespace {

using test::LoopbackHttpServer;
using test::RecordedHttpRequest;
using test::ScriptedHttpReply;

// Everything a crash-tool run leaves behind, gathered after the process has ended.
struct CrashRun {
    QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    int exitCode = 0;
    QByteArray standardError;
    QStringList reports;  // file names in the crash folder
    QString reportText;   // the first report's text
};

// Starts the helper built next to the test binary with the folder and a crash mode, and waits up
// to 30 s. It then collects exit status, exit code, stderr and the folder listing sorted by name.
// reportText stays empty when no report exists or the first one cannot be opened.
CrashRun runCrashTool(const QString& crashFolder, const QString& how) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tool's own crash must not be turned into a sanitizer report that replaces ours.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       QStringLiteral("handle_segv=0:handle_abort=0:handle_sigfpe=0:"
                                      "detect_leaks=0:allow_user_segv_handler=1"));
    tool.setProcessEnvironment(environment);
    tool.start(QCoreApplication::applicationDirPath() + QStringLiteral("/sorvel_crash_tool"),
               {crashFolder, how});
    EXPECT_TRUE(tool.waitForFinished(30000));
    CrashRun run;
    run.exitStatus = tool.exitStatus();
    run.exitCode = tool.exitCode();
    run.standardError = tool.readAllStandardError();
    // Hidden files are listed too, so a stray dot file would make the count differ from one.
    run.reports = QDir(crashFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    if (!run.reports.isEmpty()) {
        QFile file(crashFolder + QLatin1Char('/') + run.reports.first());
        if (file.open(QIODevice::ReadOnly)) {
            run.reportText = QString::fromUtf8(file.readAll());
        }
    }
    return run;
}

class CrashCapture : public ::testing::Test {
  protected:
    // The Documents/Crash path inside the temporary directory does not exist until something
    // creates it.
    QString crashFolder() const { return folder_.path() + QStringLiteral("/Documents/Crash"); }

    QTemporaryDir folder_;
};

TEST_F(CrashCapture, AFatalSignalLeavesOneCompleteReportAndEndsTheProcess) {
    struct Case {
        const char* how;
        const char* signalName;
    };
    // Each signal runs in its own child with an emptied folder, so reports from a previous mode
    // cannot be counted.
    for (const Case& c : {Case{"segv", "SIGSEGV"}, Case{"abort", "SIGABRT"}, Case{"fpe", "SIGFPE"}}) {
        SCOPED_TRACE(c.how);
        QDir(crashFolder()).removeRecursively();
        const CrashRun run = runCrashTool(crashFolder(), QString::fromLatin1(c.how));
        EXPECT_EQ(run.exitStatus, QProcess::CrashExit);
        // ASSERT stops this pass here because the checks below read the first report.
        ASSERT_EQ(run.reports.size(), 1) << run.reports.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(run.reports.first().startsWith(QStringLiteral("Crash(Signal) ")));
        EXPECT_TRUE(run.reports.first().endsWith(QStringLiteral(".log")));
        EXPECT_TRUE(run.reportText.startsWith(
            QStringLiteral("Signal Exception:\nSignal %1 was raised.\nCall Stack:\n")
                .arg(QString::fromLatin1(c.signalName))))
            << run.reportText.toStdString();
        EXPECT_TRUE(run.reportText.contains(QStringLiteral("sorvel_crash_tool")))
            << "the stack names the program";
        EXPECT_TRUE(run.reportText.contains(QStringLiteral("\nthreadInfo:\nthread ")));
        EXPECT_TRUE(run.reportText.endsWith(QLatin1Char('\n')));
        // 0x0077 covers all group and other permission bits in Qt's permission flags, so the
        // folder must be accessible to its owner only.
        EXPECT_EQ(QFileInfo(crashFolder()).permissions() & 0x0077, 0) << "the folder is private";
        // The report itself must not be readable by group or others.
        EXPECT_EQ(QFileInfo(crashFolder() + QLatin1Char('/') + run.reports.first()).permissions() &
                      (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  0);
    }
}

TEST_F(CrashCapture, AnUncaughtExceptionIsReportedWithItsTypeAndMessage) {
    const CrashRun run = runCrashTool(crashFolder(), QStringLiteral("exception"));
    EXPECT_EQ(run.exitStatus, QProcess::CrashExit);
    ASSERT_EQ(run.reports.size(), 1) << "the abort that ends the process is not a second report";
    EXPECT_TRUE(run.reports.first().startsWith(QStringLiteral("Crash(Uncaught) ")));
    // The uncaught-exception report starts with the exception's type name and its message, before
    // the stack.
    EXPECT_TRUE(
        run.reportText.startsWith(QStringLiteral("========uncaughtException异常错误报告========\n"
                                                 "name:std::runtime_error\nreason:\n"
                                                 "the settings file is unreadable\ncallStackSymbols:\n")))
        << run.reportText.toStdString();
}

TEST_F(CrashCapture, TheHandlerInstalledBeforeStillRuns) {
    // In this mode the tool installs its own handler first. The test expects one report and that
    // handler's message on stderr, so capture must chain to the earlier handler.
    const CrashRun run = runCrashTool(crashFolder(), QStringLiteral("previous-handler"));
    EXPECT_EQ(run.exitStatus, QProcess::CrashExit);
    EXPECT_EQ(run.reports.size(), 1);
    EXPECT_TRUE(run.standardError.contains("previous handler ran"));
}

TEST_F(CrashCapture, ABrokenPipeIsNotACrash) {
    // Writing to a closed pipe must leave the tool exiting normally with code 0 and writing no
    // report.
    const CrashRun run = runCrashTool(crashFolder(), QStringLiteral("pipe"));
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.reports.isEmpty());
}

TEST_F(CrashCapture, ReportFilesAreNamedByKindAndLocalTimeAndEmptyReportsAreNotWritten) {
    // prepare creates the folder before saveCrashLog is used directly, and an empty text is
    // refused and writes nothing.
    ASSERT_TRUE(MMCrashFileTool::prepare(crashFolder()));
    EXPECT_FALSE(MMCrashFileTool::saveCrashLog(QString(), QStringLiteral("Crash(Uncaught)")));
    EXPECT_TRUE(QDir(crashFolder()).isEmpty());

    ASSERT_TRUE(MMCrashFileTool::saveCrashLog(QStringLiteral("first"), QStringLiteral("Crash(Uncaught)")));
    ASSERT_TRUE(MMCrashFileTool::saveCrashLog(QStringLiteral("second"), QStringLiteral("Crash(Uncaught)")));
    // With an empty kind the file name starts with "Crash ", checked below on the first name in
    // sort order.
    ASSERT_TRUE(MMCrashFileTool::saveCrashLog(QStringLiteral("unnamed"), QString()));
    const QStringList names = QDir(crashFolder()).entryList(QDir::Files, QDir::Name);
    // Two reports of one kind in the same second leave the later one (one file per kind and second).
    EXPECT_GE(names.size(), 2);
    EXPECT_LE(names.size(), 3);
    // "Crash " sorts before "Crash(" because a space precedes '(' in character order, so the
    // unnamed report comes first.
    EXPECT_TRUE(names.first().startsWith(QStringLiteral("Crash ")));

    // The signal handler's own time text matches Qt's local time.
    char text[20];
    const QDateTime moment = QDateTime::currentDateTime();
    MMCrashFileTool::formatLocalTime(moment.toSecsSinceEpoch(), text);
    EXPECT_EQ(QString::fromLatin1(text), moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // Subtracting the local offset from UTC makes the instant local midnight, whatever the
    // machine's time zone.
    MMCrashFileTool::formatLocalTime(951782400 - moment.offsetFromUtc(), text);  // 2000-02-29 00:00:00 local
    EXPECT_STREQ(text, "2000-02-29 00:00:00");
}

TEST_F(CrashCapture, StoredReportsAreSentToTheConfiguredEndpointAndRemoved) {
    // Two stored reports are written by hand, with names in the tool's format, so the client has
    // something to send.
    QDir().mkpath(crashFolder());
    for (const QString& name : {QStringLiteral("Crash(Signal) 2026-12-01 10:00:00.log"),
                                QStringLiteral("Crash(Uncaught) 2026-12-02 11:00:00.log")}) {
        QFile file(crashFolder() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Signal Exception:\n" + name.toUtf8());
    }
    LoopbackHttpServer server;
    server.setHandler([](const RecordedHttpRequest&) { return ScriptedHttpReply::json("{}"); });
    // The endpoint is given through the environment, and the program state is restarted before
    // sending.
    qputenv("SORVEL_CRASH_REPORT_DSN", (server.baseUrl() + QStringLiteral("/api/crash")).toUtf8());
    test::TestEnvironment::restartProgram();

    QNetworkAccessManager manager;
    QStringList sent;
    bool finished = false;
    // Sending is asynchronous. The callback receives the names that were sent, and the macro below
    // waits up to 10 s for it.
    CrashReportClient::sendStoredReports(&manager, crashFolder(), [&](const QStringList& names) {
        sent = names;
        finished = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);
    // The variable is removed so later tests start without an endpoint.
    qunsetenv("SORVEL_CRASH_REPORT_DSN");

    EXPECT_EQ(sent.size(), 2);
    ASSERT_EQ(server.requests().size(), 2);
    const RecordedHttpRequest& first = server.requests().first();
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path(), QStringLiteral("/api/crash"));
    // The test expects the first request to carry, as a raw POST body, the report that sorts first
    // by name.
    EXPECT_TRUE(first.body.startsWith("Signal Exception:\nCrash(Signal) 2026-12-01"));
    EXPECT_TRUE(QDir(crashFolder()).isEmpty()) << "sent reports are removed";
}

TEST_F(CrashCapture, WithoutAnEndpointOrWhenItFailsTheReportsStay) {
    QDir().mkpath(crashFolder());
    QFile file(crashFolder() + QStringLiteral("/Crash(Signal) 2026-12-01 10:00:00.log"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Signal Exception:\n");
    file.close();

    QNetworkAccessManager manager;
    bool finished = false;
    // With no endpoint configured the callback has already run with an empty list when the call
    // returns, since it is checked without waiting.
    CrashReportClient::sendStoredReports(&manager, crashFolder(), [&](const QStringList& sent) {
        EXPECT_TRUE(sent.isEmpty());
        finished = true;
    });
    EXPECT_TRUE(finished) << "with no endpoint nothing is sent";

    LoopbackHttpServer server;
    // A 500 reply counts as a refusal. The callback gets an empty list, exactly one request is
    // made and the file stays.
    server.setHandler([](const RecordedHttpRequest&) { return ScriptedHttpReply::json("{}", 500); });
    // Here the base URL itself is the endpoint, with no path added.
    qputenv("SORVEL_CRASH_REPORT_DSN", server.baseUrl().toUtf8());
    test::TestEnvironment::restartProgram();
    finished = false;
    CrashReportClient::sendStoredReports(&manager, crashFolder(), [&](const QStringList& sent) {
        EXPECT_TRUE(sent.isEmpty());
        finished = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);
    qunsetenv("SORVEL_CRASH_REPORT_DSN");
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(QDir(crashFolder()).entryList(QDir::Files).size(), 1) << "a refused report is kept";
}

}  // namespace
}  // namespace sorvel
