/*
 * End-to-end tests of SearchCmdManager's installed-application scan and spoken-command launch,
 * using real desktop entries read by XdgApplicationCatalog. The fixture builds a temporary XDG
 * data directory with a shown application that has a localized name and an icon, one marked
 * NoDisplay, and one whose Exec line is broken. It also installs a RecordingUrlOpener so anything
 * handed to the desktop is recorded instead. Each application's Exec runs touch on a file named
 * after it, so the started directory shows which programs a command really ran. Only the shown
 * entry is expected in the scan, and only applications from the latest scan may be started.
 */
#include "fakes/RecordingUrlOpener.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "platform/linux/XdgApplicationCatalog.h"
#include "support/TestEnvironment.h"
#include "voice/commands/DQWSqliteOperation.h"
#include "voice/commands/SearchCmdManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>

using namespace sorvel;

namespace {

// Real desktop entries in a temporary $XDG_DATA_DIRS, read by the real catalog; starting an application
// really runs its program (touch), so a started application leaves a file behind.
class InstalledAppScanTest : public ::testing::Test {
  protected:
    // The environment is set before the catalog is installed. LC_ALL makes the Name[zh_CN] value
    // the name the tests expect.
    void SetUp() override {
        root = test::TestEnvironment::home();
        dataDir = root + "/system";
        started = root + "/started";
        QDir().mkpath(started);
        qputenv("XDG_DATA_DIRS", dataDir.toUtf8());
        qputenv("LC_ALL", "zh_CN.UTF-8");
        Seam<ApplicationCatalog>::install(std::make_unique<XdgApplicationCatalog>());
        opener = &Seam<UrlOpener>::install(std::make_unique<test::RecordingUrlOpener>());
        addApplication("notes", "Name=Notes\nName[zh_CN]=备忘录\nIcon=sorvel-notes\n");
        addApplication("secret", "Name=Secret\nNoDisplay=true\n");
        test::writeFile(dataDir + "/applications/broken.desktop",
                        "[Desktop Entry]\nType=Application\nExec=\"\n");
        // The icon is saved under hicolor/64x64/apps with the name from the Icon key, so the
        // catalog's theme lookup can find it. Magenta lets the decoded pixel be checked.
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(Qt::magenta);
        QDir().mkpath(dataDir + "/icons/hicolor/64x64/apps");
        ASSERT_TRUE(icon.save(dataDir + "/icons/hicolor/64x64/apps/sorvel-notes.png"));
    }

    // An application whose program leaves "<started>/<id>" behind.
    void addApplication(const QString& id, const QByteArray& keys) {
        // touch receives "<started>/<id>" followed by whatever %U expands to, so the file name is
        // the application id.
        test::writeFile(entryPath(id), "[Desktop Entry]\nType=Application\nExec=touch " + started.toUtf8() +
                                           "/" + id.toUtf8() + " %U\n" + keys);
    }
    QString entryPath(const QString& id) const { return dataDir + "/applications/" + id + ".desktop"; }

    // Waits up to 10 s for at least expected files. With expected 0 that wait ends at once, so an
    // extra 300 ms gives a stray launch time to leave its file before the list is read.
    QStringList startedApplications(int expected) const {
        (void)QTest::qWaitFor([&] { return QDir(started).entryList(QDir::Files).size() >= expected; }, 10000);
        QTest::qWait(expected == 0 ? 300 : 0);
        return QDir(started).entryList(QDir::Files, QDir::Name);
    }

    QString root, dataDir, started;
    test::RecordingUrlOpener* opener = nullptr;
};

// The callback form reports later, and myApplist stays null until that scan has finished.
TEST_F(InstalledAppScanTest, TheScanListsTheApplicationsAndASpokenCommandStartsOne) {
    SearchCmdManager* manager = SearchCmdManager::sharedSearchCmdManager();
    std::optional<QVariantList> apps;
    manager->getinstalledAppList([&](const QVariantList& list) { apps = list; });
    EXPECT_FALSE(manager->myApplist()) << "the list is set when the scan has finished";
    ASSERT_TRUE(QTest::qWaitFor([&] { return apps.has_value(); }, 10000));

    ASSERT_EQ(apps->size(), 1);
    const QVariantMap notes = apps->first().toMap();
    EXPECT_EQ(notes.value("name"), "备忘录");
    EXPECT_EQ(notes.value("iconPath"), entryPath("notes"));
    EXPECT_EQ(notes.value("checked"), 1);
    // The icon is a Base64 PNG split by \r\n: every line but the last is exactly 64 characters,
    // and the last must not be.
    const QStringList lines = notes.value("icon").toString().split("\r\n");
    ASSERT_GT(lines.size(), 1);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size() == 64, i + 1 < lines.size()) << "line " << i << ": " << lines[i].size();
    }
    const QImage icon = QImage::fromData(QByteArray::fromBase64(lines.join("").toLatin1()), "PNG");
    EXPECT_EQ(icon.size(), QSize(64, 64));
    EXPECT_EQ(icon.pixelColor(10, 10), QColor(Qt::magenta));

    ASSERT_TRUE(manager->myApplist());
    ASSERT_EQ(manager->myApplist()->size(), 1);
    const SearchCmdModel& entry = manager->myApplist()->first();
    // The command is built from the localized name, and the entry is kept as a file URL of the
    // .desktop path.
    EXPECT_EQ(entry.customCmd, "打开备忘录");
    EXPECT_EQ(entry.cmdType, "file");
    EXPECT_EQ(entry.customName, "file://" + entryPath("notes"));

    // The trailing full stop still matches the command, and the program is launched through its
    // entry.
    manager->requestMatchingCmd("打开备忘录。");
    EXPECT_EQ(startedApplications(1), QStringList{"notes"});
    EXPECT_TRUE(opener->opened.isEmpty()) << "started through its entry, not handed to the desktop";
}

// The synchronous form returns the list directly with an empty icon and logs each of the two
// timing markers once.
TEST_F(InstalledAppScanTest, OnlyScannedApplicationsAreStarted) {
    QStringList lines;
    log::setSinkForTesting([&](const QString& line) { lines << line; });
    SearchCmdManager* manager = SearchCmdManager::sharedSearchCmdManager();
    const QVariantList apps = manager->getinstalledAppList();
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps.first().toMap().value("icon"), QString());
    EXPECT_EQ(apps.first().toMap().value("name"), "备忘录");
    EXPECT_EQ(lines.filter("当前时间：").size(), 1);
    EXPECT_EQ(lines.filter("结束时间：").size(), 1);
    ASSERT_TRUE(manager->myApplist());

    // A keyword row that names an entry the scan left out, and an application the scan did not find, start
    // nothing: without a grant from the file dialog they are not opened at all.
    ASSERT_TRUE(DQWSqliteOperation::shareOperation()->createTableWithtableName(
        SearchCmdManager::kKeywordTable, SearchCmdModel()));
    // This row points at the NoDisplay entry, which the scan left out.
    SearchCmdModel row;
    row.keyId = "1700000000";
    row.keyword = "秘密";
    row.content = "file://" + entryPath("secret");
    row.keywordType = "1";
    // An empty completion is passed because the test only needs the row to be stored.
    DQWSqliteOperation::shareOperation()->insertDataBaseWithtableName(SearchCmdManager::kKeywordTable, row,
                                                                      {});
    // Added after the scan, so it is not in myApplist yet.
    addApplication("late", "Name=Late\nName[zh_CN]=后来\n");
    manager->requestMatchingCmd("秘密");
    manager->requestMatchingCmd("打开后来");
    // Exactly one "!bookmarkData" line is expected across the two commands, and neither command
    // starts a program.
    EXPECT_EQ(lines.filter("!bookmarkData").size(), 1);
    EXPECT_EQ(startedApplications(0), QStringList{});

    // A new scan replaces the list as a whole and finds the new application.
    EXPECT_EQ(manager->getinstalledAppList().size(), 2);
    manager->requestMatchingCmd("打开后来");
    EXPECT_EQ(startedApplications(1), QStringList{"late"});
}

}  // namespace
