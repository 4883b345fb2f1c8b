/*
 * Drives the startup path end to end against a loopback HTTP peer and faked platform seams. Each
 * launch test installs a FakePermissionProbe through Seam, calls
 * LaunchSequence::applicationDidFinishLaunching, and then observes four things: when the deferred
 * link-start callback runs, what the language requests stored in LanguageManger by then, where the
 * run log was recorded, and how the home window reacts to a notification. Tests that launch more
 * than once in a loop call TestEnvironment::restartProgram between iterations. The LoginItem tests
 * check the autostart desktop entry's content, Exec escaping, file and folder modes, and when an
 * existing entry is rewritten. The last test checks how the client address falls back when the
 * back end fails.
 */
#include "fakes/FakePermissionProbe.h"
#include "fakes/VirtualScheduler.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "platform/NotificationCenter.h"
#include "platform/Seam.h"
#include "servers/LoopbackHttpServer.h"
#include "shell/login/LoginItem.h"
#include "shell/services/AppDelegate.h"
#include "shell/startup/LanguageBootstrap.h"
#include "shell/startup/LaunchSequence.h"
#include "shell/startup/LogFile.h"
#include "support/ServiceSettingOverride.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

using namespace sorvel;
using test::LoopbackHttpServer;
using test::RecordedHttpRequest;
using test::ScriptedHttpReply;

namespace {

// How the peer answers one language-configuration request. Ok is a resp_code "0" JSON reply with
// one entry, Failure is a 500 text reply, and OtherCode is a well-formed JSON reply with status
// 200 whose resp_code is "1".
enum class Answer { Ok, Failure, OtherCode };

// Builds the scripted reply for one configuration request. For Ok the entry's value is `name`, so
// the test can later tell which request's data ended up stored. The trailing return is reached
// only for an enum value outside the three cases, and it yields a default reply.
ScriptedHttpReply configurationReply(Answer answer, const QString& name) {
    switch (answer) {
        case Answer::Ok:
            return ScriptedHttpReply::json(
                QString(R"({"resp_code":"0","datas":{"Sorvel-Quen-Daderi":{"英语":"%1"}}})")
                    .arg(name)
                    .toUtf8());
        // A non-2xx status, so this request fails at the HTTP level rather than in its body.
        case Answer::Failure:
            return ScriptedHttpReply::text("broken", "text/plain", 500);
        case Answer::OtherCode:
            // Valid JSON with status 200 but a resp_code other than "0". The tests expect it to
            // store nothing, exactly like a failure.
            return ScriptedHttpReply::json(
                R"({"resp_code":"1","datas":{"Sorvel-Quen-Daderi":{"英语":"x"}}})");
    }
    return {};
}

// The language server and the token endpoint on one loopback peer.
class StartupPeer {
  public:
    // Writes every setting the launch needs so that it points at this one server. `chinese`
    // answers the configuration request whose languageCode is "zh", and `pageLanguage` answers
    // every other configuration request.
    StartupPeer(Answer chinese, Answer pageLanguage) {
        // These settings are written before any LaunchSequence exists, so the launch that follows
        // sends its requests to this server.
        test::setServiceSetting("language_server/base_url", server.baseUrl());
        test::setServiceSetting("baidu_ocr/base_url", server.baseUrl());
        test::setServiceSetting("baidu_ocr/client_id", "client");
        test::setServiceSetting("baidu_ocr/client_secret", "secret");
        // Routing is by path alone: the token path and the interface-language list get fixed
        // replies. Any other path is treated as a configuration request and answered according to
        // its languageCode query field.
        server.setHandler([=](const RecordedHttpRequest& request) {
            if (request.path() == "/oauth/2.0/token") {
                return ScriptedHttpReply::json(R"({"access_token":"token-1"})");
            }
            // Two entries; the second has no languageName, which the bootstrap fills from
            // languageCn (see the fallback test below).
            if (request.path() == "/api-product/applicationLanguage/mainAppIdLanguages") {
                return ScriptedHttpReply::json(
                    R"({"resp_code":"0","datas":[{"languageCode":"en","languageName":"English","languageCn":"英语"},
                        {"languageCode":"de","languageCn":"德语"}]})");
            }
            // A missing languageCode gives an empty string, which is not "zh", so such a request
            // gets the page-language answer.
            const QString code = request.queryFields().value("languageCode");
            return configurationReply(code == "zh" ? chinese : pageLanguage,
                                      code == "zh" ? "英语" : "English");
        });
    }
    // Members are constructed before the constructor body runs, so baseUrl() is already valid when
    // the settings are written.
    LoopbackHttpServer server;
};

}  // namespace

// Each case pairs answers for the two grouped configuration requests. Whatever mix of success,
// HTTP failure and refused resp_code, the link callback must run exactly once, and only after both
// replies have been handled.
TEST(LaunchSequence, TheLinksStartOnceAfterBothGroupedRepliesWhateverTheyAre) {
    struct Case {
        Answer chinese;
        Answer pageLanguage;
    };
    const Case cases[] = {{Answer::Ok, Answer::Ok},
                          {Answer::Failure, Answer::Failure},
                          {Answer::OtherCode, Answer::OtherCode},
                          {Answer::Ok, Answer::Failure},
                          {Answer::OtherCode, Answer::Ok}};
    for (const Case& c : cases) {
        Seam<PermissionProbe>::install(std::make_unique<test::FakePermissionProbe>());
        // The peer is scoped to one loop iteration, so each case's server and handler end with
        // that case.
        StartupPeer peer(c.chinese, c.pageLanguage);
        int linkStarts = 0;
        QVariantMap chineseAtStart;
        QVariantMap pageAtStart;
        // The callback takes a snapshot of both stored language maps at the moment it runs, so the
        // test can later check what was in place when the links started.
        LaunchSequence launch([&] {
            ++linkStarts;
            chineseAtStart = LanguageManger::sharedLanguageManger()->chianLanguages();
            pageAtStart = LanguageManger::sharedLanguageManger()->appLanguages();
        });
        launch.applicationDidFinishLaunching();
        // The callback is deferred: it must not run from inside applicationDidFinishLaunching,
        // even though the home window is already visible by then.
        EXPECT_EQ(linkStarts, 0) << "never inside the launch sequence";
        EXPECT_TRUE(AppDelegate::shared()->homeWc()->window()->isVisible());
        // Waits up to 15 s for the first start.
        ASSERT_TRUE(QTest::qWaitFor([&] { return linkStarts > 0; }, 15000));
        // A further 200 ms gives a second, duplicate start time to show up before the count is
        // checked.
        QTest::qWait(200);
        EXPECT_EQ(linkStarts, 1);

        // Only an Ok answer stores data, as a one-entry map; failures and OtherCode leave an empty
        // map. For example, the case {Ok, Failure} expects the Chinese map filled and the page map
        // empty.
        const auto expected = [](Answer answer, const QString& name) {
            return answer == Answer::Ok ? QVariantMap{{"英语", name}} : QVariantMap{};
        };
        // What the replies stored was there when the links started: both had ended.
        EXPECT_EQ(chineseAtStart, expected(c.chinese, "英语"));
        EXPECT_EQ(pageAtStart, expected(c.pageLanguage, "English"));
        // Both configuration requests must have gone out, one per language code, each carrying the
        // app id. Sorting makes the check independent of which request was sent first.
        QStringList codes;
        for (const RecordedHttpRequest& request : peer.server.requests()) {
            if (request.path() == "/api-product/internationalization/mainAppIdJson") {
                codes << request.queryFields().value("languageCode");
                EXPECT_EQ(request.queryFields().value("appId"), "Sorvel-Quen-Daderi");
            }
        }
        codes.sort();
        EXPECT_EQ(codes, (QStringList{"en", "zh"}));
        test::TestEnvironment::restartProgram();
    }
}

// Uses the virtual clock to show the five-second cap on waiting: at 4.9 s the links are still held
// back, and the tick that reaches 5 s releases them exactly once.
TEST(LaunchSequence, ALanguageServerThatNeverAnswersHoldsTheLinksFiveSecondsAtMost) {
    Seam<PermissionProbe>::install(std::make_unique<test::FakePermissionProbe>());
    auto& clock = Seam<Scheduler>::install(std::make_unique<test::VirtualScheduler>());
    LoopbackHttpServer server;  // accepts every request and never answers
    ScriptedHttpReply silence;
    silence.neverAnswer = true;
    // Every request gets this silent reply, so neither grouped request ever completes.
    server.setDefaultReply(silence);
    test::setServiceSetting("language_server/base_url", server.baseUrl());
    int linkStarts = 0;
    LaunchSequence launch([&] { ++linkStarts; });
    launch.applicationDidFinishLaunching();
    // The two language configurations and the interface-language list.
    ASSERT_TRUE(server.waitForRequests(3, 15000));

    // Virtual time moves only when advance() is called. The real 100 ms wait lets any event
    // already due be delivered before the test checks that nothing has started.
    clock.advance(4900);
    QTest::qWait(100);
    EXPECT_EQ(linkStarts, 0) << "both requests still had time";
    // The last step brings the total to 4900 + 100 = 5000 ms, the limit.
    clock.advance(100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return linkStarts > 0; }, 5000));
    EXPECT_EQ(linkStarts, 1);
}

// The token and the interface-language list are stored even though they are not part of the group
// that holds the links back. The callback here does nothing, and the test waits on the stored
// values directly.
TEST(LaunchSequence, TokenAndInterfaceLanguagesAreStoredOutsideTheGroup) {
    Seam<PermissionProbe>::install(std::make_unique<test::FakePermissionProbe>());
    StartupPeer peer(Answer::Ok, Answer::Ok);
    LaunchSequence launch([] {});
    launch.applicationDidFinishLaunching();
    LanguageManger* languages = LanguageManger::sharedLanguageManger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !languages->uiLanguageList().isEmpty(); }, 15000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !languages->accessToken().isEmpty(); }, 15000));
    EXPECT_EQ(languages->accessToken(), "token-1");
    // The list keeps the server's order and maps languageCode to "lang" and languageName to
    // "langName". The second entry's missing name is filled from languageCn.
    EXPECT_EQ(languages->uiLanguageList(), (QVariantList{QVariantMap{{"lang", "en"}, {"langName", "English"}},
                                                         QVariantMap{{"lang", "de"}, {"langName", "德语"}}}));
}

// Calls the conversion directly. Entries with a non-empty languageName keep it, and an empty or
// missing one falls back to languageCn. An entry without a languageCode, one with no name at all,
// or one that is not an object is dropped.
TEST(LaunchSequence, InterfaceLanguageNamesFallBackToTheChineseName) {
    const QJsonDocument datas = QJsonDocument::fromJson(R"([
        {"languageCode": "en", "languageName": "English", "languageCn": "英语"},
        {"languageCode": "de", "languageCn": "德语"},
        {"languageCode": "ja", "languageName": "", "languageCn": "日语"},
        {"languageCode": "ko"},
        {"languageName": "nameless"},
        "not an entry"
    ])");
    EXPECT_EQ(LanguageBootstrap::uiLanguageListFrom(datas.array()),
              (QVariantList{QVariantMap{{"lang", "en"}, {"langName", "English"}},
                            QVariantMap{{"lang", "de"}, {"langName", "德语"}},
                            QVariantMap{{"lang", "ja"}, {"langName", "日语"}}}));
}

// Runs twice: once opening the run log before the launch, and once letting the launch open it.
// Either way the recorded path lies under the documents Log folder and the file holds only the
// seed. When the log was opened beforehand, the launch must reuse that same path rather than open
// another.
TEST(LaunchSequence, TheRunLogIsRecordedWhetherItWasOpenedBeforeOrByTheLaunch) {
    for (const bool openedBefore : {true, false}) {
        Seam<PermissionProbe>::install(std::make_unique<test::FakePermissionProbe>());
        LaunchSequence launch([] {});
        const QString opened = openedBefore ? launch.openRunLog() : QString();
        launch.applicationDidFinishLaunching();
        const QString recorded = KXUserInfoData::sharedKXUserInfoData()->logFilepath();
        EXPECT_TRUE(recorded.startsWith(test::TestEnvironment::documentsDir() + "/Log/"))
            << qPrintable(recorded);
        EXPECT_EQ(test::readFile(recorded), LogFile::kSeed) << openedBefore;
        if (openedBefore) {
            EXPECT_EQ(recorded, opened);
        }
        // Removes the folder so the next iteration starts without this run's log in it.
        QDir(test::TestEnvironment::documentsDir() + "/Log").removeRecursively();
        test::TestEnvironment::restartProgram();
    }
}

// Closing the home window only hides it. Posting OpenAppNotification must show the same window
// object again.
TEST(LaunchSequence, OpenAppNotificationBringsTheHomeWindowBack) {
    Seam<PermissionProbe>::install(std::make_unique<test::FakePermissionProbe>());
    LaunchSequence launch([] {});
    launch.applicationDidFinishLaunching();
    QWidget* window = AppDelegate::shared()->homeWc()->window();
    window->close();  // closing the window does not end the program
    ASSERT_FALSE(window->isVisible());
    NotificationCenter::defaultCenter().post("OpenAppNotification");
    EXPECT_TRUE(window->isVisible());
}

// Each case applies a sequence of switch values. Only the last value decides whether the autostart
// entry exists, and switching on twice must still leave one valid entry.
TEST(LoginItem, TheEntryFollowsTheSwitch) {
    struct Case {
        const char* name;
        QList<bool> switches;
        bool entryExists;
    };
    const Case cases[] = {{"off", {false}, false},
                          {"on", {true}, true},
                          {"on twice", {true, true}, true},
                          {"on then off", {true, false}, false},
                          {"off then on", {false, true}, true}};
    const QString executable = "/opt/sorvel/bin/sorvel";
    for (const Case& c : cases) {
        for (const bool on : c.switches) {
            LoginItem::selfStartUponStartup(on, executable);
        }
        // The entry lives in the autostart folder under the XDG_CONFIG_HOME directory.
        const QString path = LoginItem::autostartPath();
        EXPECT_TRUE(path.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/"))
            << qPrintable(path);
        ASSERT_EQ(QFile::exists(path), c.entryExists) << c.name;
        if (c.entryExists) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray entry = file.readAll();
            EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n")) << c.name;
            EXPECT_TRUE(entry.contains("\nExec=/opt/sorvel/bin/sorvel\n")) << entry.constData();
            EXPECT_TRUE(entry.contains("\nType=Application\n"));
            // Removes the entry so the next case starts without one.
            QFile::remove(path);
        } else if (c.switches == QList<bool>{false}) {
            EXPECT_FALSE(QFile::exists(QFileInfo(path).path()))
                << "nothing is written while the switch is off";
        }
    }
}

// The Exec value follows desktop-entry quoting. A path with a space, `$` or `"` is quoted; inside
// the quotes `$` becomes `\\$` and `"` becomes `\\"`, and `%` is always written as `%%`. A plain
// path, including one with non-ASCII letters, stays unquoted.
TEST(LoginItem, ExecQuotesAndEscapesThePath) {
    struct Case {
        QString path;
        QByteArray exec;
    };
    const Case cases[] = {
        {"/usr/bin/sorvel", "Exec=/usr/bin/sorvel\n"},
        {"/home/a b/sorvel", "Exec=\"/home/a b/sorvel\"\n"},
        {"/home/$x/100%/sorvel", "Exec=\"/home/\\\\$x/100%%/sorvel\"\n"},
        {"/home/q\"t/sorvel", "Exec=\"/home/q\\\\\"t/sorvel\"\n"},
        {"/home/数据/sorvel", "Exec=/home/数据/sorvel\n"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(LoginItem::desktopEntryFor(c.path).contains("\n" + c.exec)) << qPrintable(c.path);
    }
}

// The autostart folder is shared with the desktop and other programs: one that exists keeps its mode, and a
// missing one is made private, as the XDG base directories ask. The entry is 0644 whatever the umask (also
// when an earlier run left it otherwise), so the session can read it and no other user can change what it
// starts.
TEST(LoginItem, TheEntryIs0644AndAnExistingFolderKeepsItsMode) {
    struct Case {
        const char* name;
        int folderMode;  // -1: no folder yet
        int entryMode;   // -1: no entry yet
        mode_t umask;
        int folderAfter;
    };
    const Case cases[] = {
        {"no folder", -1, -1, 022, 0700},
        {"no folder, umask 000", -1, -1, 0, 0700},
        {"shared folder", 0755, -1, 022, 0755},
        {"group folder, umask 000", 0775, -1, 0, 0775},
        {"entry left writable for all", 0755, 0666, 0, 0755},
    };
    const QString executable = "/opt/sorvel/bin/sorvel";
    const QString entry = LoginItem::autostartPath();
    const QString folder = QFileInfo(entry).path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no folder and no entry.
        QDir(folder).removeRecursively();
        if (c.folderMode >= 0) {
            // mkdir applies the umask, so chmod follows to give the folder exactly the case's
            // mode.
            ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), static_cast<mode_t>(c.folderMode)), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), static_cast<mode_t>(c.folderMode)), 0);
        }
        if (c.entryMode >= 0) {
            test::writeFile(entry, LoginItem::desktopEntryFor(executable));
            ASSERT_EQ(::chmod(QFile::encodeName(entry).constData(), static_cast<mode_t>(c.entryMode)), 0);
        }
        // The umask is changed only around the call and restored right after, so it affects just
        // the files and folder that the call creates.
        const mode_t saved = ::umask(c.umask);
        LoginItem::selfStartUponStartup(true, executable);
        ::umask(saved);
        EXPECT_EQ(test::unixMode(folder), c.folderAfter);
        EXPECT_EQ(test::unixMode(entry), 0644);
        EXPECT_EQ(test::readFile(entry), LoginItem::desktopEntryFor(executable));
    }
}

// A start applies the switch every time: an entry that is already right is left alone (same file, same
// modification time), and only a wrong one is written again.
TEST(LoginItem, ARightEntryIsLeftAloneAndAWrongOneIsWrittenAgain) {
    struct Case {
        const char* name;
        QByteArray content;  // empty: the right entry
        int mode;
        bool rewritten;
    };
    const QString executable = "/opt/sorvel/bin/sorvel";
    // Only the right content with mode 0644 counts as right. Wrong content, or any other mode
    // (0600, 0664, 0755), gets the entry written again, and every case must end at 0644 with the
    // right content.
    const Case cases[] = {
        {"right", {}, 0644, false},
        {"another program", LoginItem::desktopEntryFor("/usr/bin/other"), 0644, true},
        {"private", {}, 0600, true},
        {"writable for the group", {}, 0664, true},
        {"executable", {}, 0755, true},
    };
    const QString entry = LoginItem::autostartPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(entry, c.content.isEmpty() ? LoginItem::desktopEntryFor(executable) : c.content);
        ASSERT_EQ(::chmod(QFile::encodeName(entry).constData(), static_cast<mode_t>(c.mode)), 0);
        // An old modification time, so that a write within the same clock tick still shows.
        const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(entry).constData(), old, 0), 0);
        // Compared before and after the call to tell whether the call wrote the entry again.
        const QString before = test::fileIdentity(entry);
        LoginItem::selfStartUponStartup(true, executable);
        EXPECT_EQ(test::fileIdentity(entry) != before, c.rewritten) << before.toStdString();
        EXPECT_EQ(test::unixMode(entry), 0644);
        EXPECT_EQ(test::readFile(entry), LoginItem::desktopEntryFor(executable));
    }
}

// The launch applies the stored boot-up switch: with it off, an entry made earlier is removed.
// Calling setttingBootUpAction with the switch on makes the entry again.
TEST(LoginItem, TheLaunchAppliesTheStoredSwitch) {
    Seam<PermissionProbe>::install(std::make_unique<test::FakePermissionProbe>());
    LanguageManger::sharedLanguageManger()->setBootUpSwitch(false);
    LoginItem::selfStartUponStartup(true, "/usr/bin/sorvel");
    LaunchSequence([] {}).applicationDidFinishLaunching();
    EXPECT_FALSE(QFile::exists(LoginItem::autostartPath()));
    LanguageManger::sharedLanguageManger()->setBootUpSwitch(true);
    LoginItem::setttingBootUpAction();
    EXPECT_TRUE(QFile::exists(LoginItem::autostartPath()));
}

// getSystemIpFromSercvice stores the "msg" field of a successful back-end reply, and on a failed
// request stores a fixed fallback text instead.
TEST(LaunchSequence, TheClientAddressComesFromTheBackEndOrIsChina) {
    struct Case {
        ScriptedHttpReply reply;
        QString address;
    };
    const Case cases[] = {{ScriptedHttpReply::json(R"({"rc":0,"msg":"203.0.113.7"})"), "203.0.113.7"},
                          {ScriptedHttpReply::text("down", "text/plain", 503), "中国"}};
    for (const Case& c : cases) {
        LoopbackHttpServer server;
        test::setServiceSetting("backend/base_url", server.baseUrl());
        server.enqueue(c.reply);
        // Cleared first, so the wait below ends only once the call has stored a value.
        KXUserInfoData::sharedKXUserInfoData()->setNetIPAddress("");
        LaunchSequence::getSystemIpFromSercvice();
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return !KXUserInfoData::sharedKXUserInfoData()->netIPAddress().isEmpty(); }, 15000));
        EXPECT_EQ(KXUserInfoData::sharedKXUserInfoData()->netIPAddress(), c.address);
    }
}
