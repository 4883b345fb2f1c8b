/*
 * Tests the run log, which redirects the program's standard output and error into a file named
 * after the launch time under the documents Log folder. Most tests run a helper executable,
 * sorvel_log_child, found next to the test binary, giving it its own XDG_DATA_HOME so that the
 * redirection happens in a separate process. One test instead swaps the StandardOutput seam for a
 * fake that refuses the redirection. The checks cover seeding the file and then appending within
 * the same second, keeping output on a terminal when one is attached, file and folder modes, and
 * pruning old run logs.
 */
#include "platform/Seam.h"
#include "platform/StandardOutput.h"
#include "shell/startup/LogFile.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <functional>
#include <memory>

using namespace sorvel;

namespace {

// A fixed launch time, passed to the child and used for the file name, so every run in a test
// names the same file.
const QDateTime kLaunch = QDateTime::fromString("2026-03-04T05:06:07", Qt::ISODate);

struct ChildRun {
    QByteArray output;  // standard output and standard error together
    // Stays -1 until the exit code is read.
    int exitCode = -1;
};

// Runs the log child with `dataHome` as XDG_DATA_HOME, optionally inside a terminal (script(1) gives it one).
ChildRun runChild(const QString& dataHome, const QString& text, bool inTerminal) {
    const QString child = QCoreApplication::applicationDirPath() + "/sorvel_log_child";
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", dataHome);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList arguments{kLaunch.toString(Qt::ISODate), text};
    if (inTerminal) {
        // Under a terminal the child runs through script(1): -q keeps it quiet, -e returns the
        // child's exit code, and -c gives the command line. The arguments are joined with unquoted
        // spaces, which holds for the ISO time and the single-word texts used here.
        process.start("script", {"-qec", child + " " + arguments.join(' '), "/dev/null"});
    } else {
        process.start(child, arguments);
    }
    // Waits at most 30 s. Both streams are read together because the channels are merged.
    process.waitForFinished(30000);
    return {process.readAll(), process.exitCode()};
}

// The file the child is expected to write for kLaunch under the given data home.
QString logPathBelow(const QString& dataHome) {
    return dataHome + "/sorvel/Documents/Log/" + LogFile::fileNameFor(kLaunch);
}

}  // namespace

// Runs the child twice with the same launch time, once in a plain folder and once in a folder
// whose name has a space and non-ASCII letters. The seed appears once, at the start; the lines of
// both runs follow in order, with stdout before stderr within each run; and nothing reaches the
// captured streams. The file is owner read-write only and its folder owner-only.
TEST(LogFile, TheFirstLaunchSeedsTheFileAndASecondInTheSameSecondAppends) {
    for (const QString& folder : {QString("data"), QString("数据 ü")}) {
        const QString dataHome = test::TestEnvironment::home() + "/" + folder;
        const ChildRun first = runChild(dataHome, "first", false);
        const ChildRun second = runChild(dataHome, "second", false);
        ASSERT_EQ(first.exitCode, 0) << first.output.constData();
        ASSERT_EQ(second.exitCode, 0) << second.output.constData();
        EXPECT_FALSE(first.output.contains("first"))
            << "nothing stays on the streams once they go to the file";

        const QString path = logPathBelow(dataHome);
        const QByteArray content = test::readFile(path, "<missing>");
        EXPECT_TRUE(content.startsWith(LogFile::kSeed)) << content.constData();
        EXPECT_EQ(content.count(LogFile::kSeed), 1);
        // A line marker that must appear somewhere after the start of the file; only its position
        // is checked.
        const qsizetype firstLine = content.indexOf("] main [第");
        EXPECT_GT(firstLine, 0);
        EXPECT_LT(content.indexOf("first\n"), content.indexOf("stderr first\n"));
        EXPECT_LT(content.indexOf("stderr first\n"), content.indexOf("second\n"));
        EXPECT_LT(content.indexOf("second\n"), content.indexOf("stderr second\n"));
        // Owner, group and others (the "User" flags repeat the owner's for the current user).
        const auto modeOf = [](const QString& p) { return int(QFile::permissions(p)) & 0x7077; };
        EXPECT_EQ(modeOf(path), QFile::ReadOwner | QFile::WriteOwner) << qPrintable(path);
        EXPECT_EQ(modeOf(QFileInfo(path).path()), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// Under a terminal the streams stay visible: a fixed notice and the child's stderr text appear in
// the output, and the file receives only the seed.
TEST(LogFile, FromATerminalTheFileKeepsOnlyItsSeed) {
    const QString dataHome = test::TestEnvironment::home() + "/data";
    const ChildRun run = runChild(dataHome, "visible", true);
    ASSERT_EQ(run.exitCode, 0) << run.output.constData();
    EXPECT_TRUE(run.output.contains("已经连接终端")) << run.output.constData();
    EXPECT_TRUE(run.output.contains("stderr visible")) << run.output.constData();
    EXPECT_EQ(test::readFile(logPathBelow(dataHome), "<missing>"), LogFile::kSeed);
}

// A plain file sits where the Log folder should be, so the folder cannot be made. The function
// must still return the path built from the launch time, with a space between the date and the
// time, and must still call redirectTo once with that path.
TEST(LogFile, AFolderThatCannotBeMadeStillGivesThePathAndTriesTheRedirection) {
    struct RefusingOutput : StandardOutput {
        QStringList targets;
        bool isTerminal() override { return false; }
        bool redirectTo(const QString& path) override {
            targets << path;
            return false;
        }
    };
    auto& output = Seam<StandardOutput>::install(std::make_unique<RefusingOutput>());
    const QString documents = test::TestEnvironment::documentsDir();
    ASSERT_TRUE(QDir().mkpath(documents));
    QFile blocker(documents + "/Log");  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const QString path = LogFile::redirectNSlogToDocumentFolder(kLaunch);
    EXPECT_EQ(path, documents + "/Log/2026-03-04 05:06:07.log");
    EXPECT_EQ(output.targets, QStringList{path});
}

// Pruning keeps the 29 existing run logs with the newest names plus the current one, 30 in all.
// Files whose names are not run-log names are kept whatever their number. Logs named after the
// launch (the clock was moved back) sort as newest, so they survive while the current log is still
// kept.
TEST(LogFile, KeepsTheNewest30RunLogsAndAlwaysTheCurrentOne) {
    constexpr int kKept = 30;  // as the README tells the user
    struct Case {
        const char* name;
        int earlierRuns;  // run logs older than this launch
        int laterRuns;    // run logs newer than this launch (the clock was put back)
    };
    const Case cases[] = {{"a few runs", 5, 0},
                          {"exactly enough", kKept - 1, 0},
                          {"many runs", 45, 0},
                          {"after the clock went back", 3, 40}};
    for (const Case& c : cases) {
        const QString folder = test::TestEnvironment::documentsDir() + "/Log";
        QStringList runs;
        for (int i = 1; i <= c.earlierRuns; ++i) {
            runs << LogFile::fileNameFor(kLaunch.addSecs(-60 * i));
        }
        for (int i = 1; i <= c.laterRuns; ++i) {
            runs << LogFile::fileNameFor(kLaunch.addDays(i));
        }
        // Files that are no run log of ours stay, whatever their names.
        const QStringList others{"notes.txt", "exported.log", "2026-03-04 05:06.log"};
        for (const QString& name : runs + others) {
            test::writeFile(folder + "/" + name, "earlier\n");
        }

        const QString current = LogFile::redirectNSlogToDocumentFolder(kLaunch);

        QStringList expected = runs;
        std::sort(expected.begin(), expected.end(), std::greater<>());
        // For example, with 45 earlier runs the 29 latest names remain and 16 are expected to be
        // removed; the current log and the other files are then added to the expected list.
        expected = expected.mid(0, kKept - 1);
        expected << LogFile::fileNameFor(kLaunch) << others;
        expected.sort();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name).join('\n').toStdString(),
                  expected.join('\n').toStdString())
            << c.name;
        EXPECT_EQ(test::readFile(current), LogFile::kSeed) << c.name;
        QDir(folder).removeRecursively();
    }
}
