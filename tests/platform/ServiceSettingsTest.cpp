/*
 * Tests ServiceSettings, which reads key values from an INI file of service settings and lets
 * environment variables override them. writeIni puts the given bytes at services.ini in the test
 * config folder with the given permissions and returns the path. Each test therefore builds its
 * own file before constructing the settings. The tests cover the permission and file-type checks,
 * how values and bad lines are read, UTF-8 checks, the cap on reported lines, and the start report
 * that gathers file problems, line problems, unencrypted addresses and services with no settings.
 */
#include "platform/ServiceSettings.h"
#include "support/OddFiles.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <functional>

using sorvel::ServiceSettings;

namespace {
QString writeIni(const QByteArray& content, QFileDevice::Permissions permissions) {
    const QString dir = sorvel::test::TestEnvironment::configDir();
    QDir().mkpath(dir);
    const QString path = dir + "/services.ini";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QFile::setPermissions(path, permissions);
    return path;
}
const QByteArray kIni =
    "[baidu]\napp_id = 2015063000000001\nsecret_key=12345678\n[backend]\nbase_url=http://127.0.0.1:1\n";
}  // namespace

TEST(ServiceSettings, ReadsAPrivateFileAndTheEnvironmentWins) {
    const QString path = writeIni(kIni, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QProcessEnvironment environment;
    // The variable name is SORVEL_ plus the key in upper case with '/' turned into '_'. So this
    // one replaces backend/base_url from the file.
    environment.insert("SORVEL_BACKEND_BASE_URL", "http://127.0.0.1:2");
    const ServiceSettings settings(path, environment);
    EXPECT_TRUE(settings.fileProblem().isEmpty());
    EXPECT_EQ(settings.value("baidu/app_id"), "2015063000000001");
    EXPECT_EQ(settings.value("baidu/secret_key"), "12345678");
    EXPECT_EQ(settings.value("backend/base_url"), "http://127.0.0.1:2");
    // firstMissing walks the keys in order and returns the first one with no value. The first key
    // is set, so the second is returned.
    EXPECT_EQ(settings.firstMissing({"baidu/app_id", "ocr/client_id", "ocr/client_secret"}), "ocr/client_id");
}

TEST(ServiceSettings, RefusesAFileThatOthersCanRead) {
    const QString path =
        writeIni(kIni, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    const ServiceSettings settings(path, QProcessEnvironment());
    // With ReadOther set, the whole file is refused rather than filtered, so no key is read. The
    // problem text gives the chmod hint without echoing any value from the file.
    EXPECT_FALSE(settings.has("baidu/secret_key"));
    EXPECT_TRUE(settings.fileProblem().contains("chmod 600"));
    EXPECT_FALSE(settings.fileProblem().contains("12345678"));
}

TEST(ServiceSettings, AMissingFileLeavesEverySettingEmpty) {
    const ServiceSettings settings(sorvel::test::TestEnvironment::configDir() + "/none.ini",
                                   QProcessEnvironment());
    // A missing file is not a problem; it only leaves every lookup empty. Environment names also
    // turn '-' into '_'.
    EXPECT_TRUE(settings.fileProblem().isEmpty());
    EXPECT_FALSE(settings.has("baidu/app_id"));
    EXPECT_EQ(ServiceSettings::environmentName("aiui/api-key"), "SORVEL_AIUI_API_KEY");
}

TEST(ServiceSettings, ValuesComeBackVerbatimAndABadLineIsReportedWithItsNumber) {
    // The file mixes CRLF and LF endings. Lines starting with '#' or ';' are comments. Reported
    // line numbers count every line of the file from one, comments included.
    const QByteArray ini =
        "# services\r\n"
        "; another comment\r\n"
        "[secrets]\r\n"
        "list = a,b\r\n"
        "semicolon=a;b\n"
        "backslash=C:\\dir\\\"x\"\n"
        "quoted=\"two words\"\n"
        "wrapped=@ByteArray(abc)\n"
        "base64=  YWJj+/8=  \n"
        "hash=x # not a comment\n"
        "empty=\n"
        "[bad section\n"  // line 12
        "skipped=1\n"
        "[next]\n"
        "no equals sign\n"  // line 15
        " = no key\n"       // line 16
        "kept=1\n";
    const ServiceSettings settings(writeIni(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner),
                                   QProcessEnvironment());
    struct Case {
        const char* key;
        const char* value;
    };
    // Values keep commas, semicolons, backslashes, quotes and @ByteArray markers as written, lose
    // only surrounding spaces, and keep an inner ' # '. Keys under the unclosed header land
    // neither in that section nor in the one before it. The next good header starts reading again.
    for (const Case& c :
         {Case{"secrets/list", "a,b"}, Case{"secrets/semicolon", "a;b"},
          Case{"secrets/backslash", "C:\\dir\\\"x\""}, Case{"secrets/quoted", "\"two words\""},
          Case{"secrets/wrapped", "@ByteArray(abc)"}, Case{"secrets/base64", "YWJj+/8="},
          Case{"secrets/hash", "x # not a comment"}, Case{"secrets/empty", ""},
          Case{"bad section/skipped", ""}, Case{"secrets/skipped", ""}, Case{"next/kept", "1"}}) {
        EXPECT_EQ(settings.value(c.key), QString::fromUtf8(c.value)) << c.key;
    }
    const QStringList problems = settings.lineProblems();
    // Three problems are expected: the unclosed header, the line without '=', and the line whose
    // key is empty after trimming. Each starts with the file name and its line number.
    ASSERT_EQ(problems.size(), 3) << problems.join("\n").toStdString();
    EXPECT_TRUE(problems[0].startsWith("services.ini line 12: ")) << problems[0].toStdString();
    EXPECT_TRUE(problems[1].startsWith("services.ini line 15: ")) << problems[1].toStdString();
    EXPECT_TRUE(problems[2].startsWith("services.ini line 16: ")) << problems[2].toStdString();
    EXPECT_TRUE(settings.startReport().contains(problems[0]));
}

TEST(ServiceSettings, TheStartReportNamesUnsetServicesAndUnencryptedAddressesOfGuardedOnes) {
    const QByteArray ini =
        "[baidu]\nbase_url=http://translation.example\napp_id=1\nsecret_key=s3cr3t\n"
        "[baidu_ocr]\nbase_url=http://127.0.0.1:9\nclient_id=1\nclient_secret=s3cr3t\n"
        "[aiui]\nbase_url=ws://localhost:9\napp_id=1\napi_key=s3cr3t\n"
        "[iflytek_iat]\nhost=dictation.example\nscheme=ws\napp_id=1\napi_key=s3cr3t\napi_secret=s3cr3t\n"
        "[backend]\nbase_url=http://backend.example\n"
        "[semantic_analysis]\nengine_id=7\n";
    const ServiceSettings settings(writeIni(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner),
                                   QProcessEnvironment());
    const QStringList report = settings.startReport();
    ASSERT_EQ(report.size(), 3) << report.join("\n").toStdString();
    EXPECT_TRUE(report[0].contains("iflytek_iat/host") && report[0].contains("wss://"))
        << report[0].toStdString();
    EXPECT_TRUE(report[1].contains("baidu/base_url") && report[1].contains("https://"))
        << report[1].toStdString();
    EXPECT_EQ(report[2].toStdString(),
              "services.ini: no settings for language_server, semantic_analysis; what needs them reports an "
              "error when used");
    EXPECT_FALSE(report.join("\n").contains("s3cr3t"));

    // Group read access is refused as well. With nothing read, every service shows up in the unset
    // list after the chmod hint.
    const ServiceSettings refused(writeIni(ini, QFileDevice::ReadOwner | QFileDevice::ReadGroup),
                                  QProcessEnvironment());
    const QStringList refusedReport = refused.startReport();
    ASSERT_EQ(refusedReport.size(), 2);
    EXPECT_TRUE(refusedReport[0].contains("chmod 600"));
    EXPECT_TRUE(refusedReport[1].startsWith("services.ini: no settings for aiui, iflytek_iat, backend,"));
}

TEST(ServiceSettings, OnlyARegularFileOfAtMostOneMebibyteIsReadAndAnythingElseIsReported) {
    using namespace sorvel::test;
    const QString dir = TestEnvironment::configDir();
    QDir().mkpath(dir);
    const QString path = dir + "/services.ini";
    const QString device = TestEnvironment::home() + "/zero";
    struct Case {
        const char* kind;
        std::function<bool()> make;
        const char* problem;
    };
    const QList<Case> cases{
        {"named pipe", [&] { return makeFifo(path); }, "is not a regular file; ignored"},
        {"link to an endless device", [&] { return makeZeroDevice(device) && QFile::link(device, path); },
         "is not a regular file; ignored"},
        {"huge file",
         [&] {
             // The mode is owner-read only, so the permission check passes and the size limit is
             // what gets reported. The file is one byte over 1 MiB.
             return makeSparseFile(path, 1024 * 1024 + 1) && QFile::setPermissions(path, QFile::ReadOwner);
         },
         "is larger than 1 MiB; ignored"},
    };
    for (const Case& c : cases) {
        QFile::remove(path);
        ASSERT_TRUE(c.make()) << c.kind << ": " << std::strerror(errno);
        const FifoRelease release(path, 5000);
        QElapsedTimer timer;
        timer.start();
        const ServiceSettings settings(path, QProcessEnvironment());
        // A read-only open of a named pipe with no writer blocks, and reading a zero device never
        // ends. The construction is therefore timed and must finish well within the limit.
        EXPECT_LT(timer.elapsed(), 4000) << c.kind << " stalled the reader";
        EXPECT_TRUE(settings.fileProblem().contains(path + " " + c.problem))
            << settings.fileProblem().toStdString();
        EXPECT_TRUE(settings.startReport().contains(settings.fileProblem())) << c.kind;
        EXPECT_FALSE(settings.has("baidu/app_id")) << c.kind;
    }
    // The link's target must still have its 0666 mode after the reader met it through the link.
    EXPECT_EQ(unixMode(device), 0666);
}

TEST(ServiceSettings, ValuesWithBytesThatAreNotUtf8AreSkippedAndReported) {
    // UTF-8 is judged line by line. Bad values and a bad section header are reported, and the
    // header drops every key beneath it until the next good one. A comment holding a bad byte is
    // not checked.
    const QByteArray ini =
        "[secrets]\n"
        "latin1=caf\xe9\n"  // line 2
        "kept=\xe5\xaf\x86\xe7\xa0\x81\n"
        "truncated=\xe5\xaf\n"  // line 4
        "# a comment may hold \xff\n"
        "[bad\xff]\n"  // line 6
        "under_bad_header=1\n"
        "[next]\n"
        "after=1\n";
    const ServiceSettings settings(writeIni(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner),
                                   QProcessEnvironment());
    EXPECT_EQ(settings.value("secrets/kept"), QString::fromUtf8("密码"));
    EXPECT_EQ(settings.value("next/after"), "1");
    for (const char* key : {"secrets/latin1", "secrets/truncated", "secrets/under_bad_header"}) {
        EXPECT_FALSE(settings.has(key)) << key;
    }
    const QStringList problems = settings.lineProblems();
    ASSERT_EQ(problems.size(), 3) << problems.join("\n").toStdString();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(problems[i].startsWith(QString("services.ini line %1: ").arg(QList{2, 4, 6}[i])) &&
                    problems[i].contains("not UTF-8"))
            << problems[i].toStdString();
    }
}

TEST(ServiceSettings, AFileOfManyBadLinesIsReportedByItsFirstTwentyAndACount) {
    QByteArray ini = "[a]\n";
    for (int i = 0; i < 10000; ++i) {
        ini += "no equals sign\n";
    }
    ini += "good=1\n";
    const ServiceSettings settings(writeIni(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner),
                                   QProcessEnvironment());
    EXPECT_EQ(settings.value("a/good"), "1");
    const QStringList problems = settings.lineProblems();
    // The first twenty bad lines are listed one by one and the rest are summed in one line: 10000
    // - 20 = 9980 skipped. The good line after them is still read.
    ASSERT_EQ(problems.size(), 21);
    EXPECT_TRUE(problems[0].startsWith("services.ini line 2: "));
    EXPECT_TRUE(problems[19].startsWith("services.ini line 21: "));
    EXPECT_EQ(problems[20], "services.ini: 9980 more lines were skipped");
    // The start report holds those 21 lines plus its unset-services line, which also starts with
    // the file name, giving 22.
    EXPECT_EQ(settings.startReport().filter("services.ini").size(), 22);
}
