/*
 * Checks how a spoken command is matched against stored keyword rows and opened through a
 * recording URL opener installed at a seam. Without a match, the command falls back to a web
 * search with the spoken text appended to the search prefix. Rows go into the shared SQLite store
 * through DQWSqliteOperation, and file targets open only when SearchCmdGrantStore holds a grant
 * for them; grants survive a program restart. Most tests set up an opener, store rows, make one
 * requestMatchingCmd call and compare the fully encoded URLs opened, in order.
 */
#include "fakes/FakeOpenPanel.h"
#include "fakes/RecordingUrlOpener.h"
#include "foundation/LanguageManger.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/Log.h"
#include "support/SqliteCli.h"
#include "support/TestEnvironment.h"
#include "voice/commands/DQWSqliteOperation.h"
#include "voice/commands/SearchCmdGrantStore.h"
#include "voice/commands/SearchCmdManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using sorvel::SearchCmdManager;
using sorvel::SearchCmdModel;

namespace {
// The search prefix; the encoded spoken text is appended to it.
const QString kSearch = "https://search.example/s?wd=";

struct Row {
    // nullopt stores a NULL keyword. Like an empty keyword, it never matches.
    std::optional<QString> keyword;
    QString content;
    QString type;
};

// Row ids numbered from 1 become distinct keyIds, so the update step below can find row 1 by its
// keyId.
SearchCmdModel keywordRow(const Row& row, int id) {
    SearchCmdModel model;
    model.keyId = QString::number(1700000000 + id);
    model.keyword = row.keyword;
    model.content = row.content;
    model.keywordType = row.type;
    return model;
}

// Creates the keyword table, then inserts the rows in the given order. Each insert reports failure
// through ASSERT_TRUE in its callback.
void storeRows(const QList<Row>& rows) {
    auto* store = sorvel::DQWSqliteOperation::shareOperation();
    ASSERT_TRUE(store->createTableWithtableName(SearchCmdManager::kKeywordTable, SearchCmdModel()));
    int id = 0;
    for (const Row& row : rows) {
        store->insertDataBaseWithtableName(SearchCmdManager::kKeywordTable, keywordRow(row, ++id),
                                           [](bool ok, const QString&) { ASSERT_TRUE(ok); });
    }
}

sorvel::test::RecordingUrlOpener& installOpener() {
    return sorvel::Seam<sorvel::UrlOpener>::install(std::make_unique<sorvel::test::RecordingUrlOpener>());
}

// FullyEncoded shows exactly which characters were percent-encoded.
QStringList texts(const QList<QUrl>& urls) {
    QStringList list;
    for (const QUrl& url : urls) {
        list << url.toString(QUrl::FullyEncoded);
    }
    return list;
}

// Creates an empty file under home/picked, making any missing folders, and returns its path.
QString makeFile(const QString& name) {
    const QString path = sorvel::test::TestEnvironment::home() + "/picked/" + name;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
}
}  // namespace

TEST(SearchCmdManager, MatchesKeywordRowsAndSearchesTheWebOtherwise) {
    const QString memo = makeFile("memo notes.txt");
    sorvel::SearchCmdGrantStore::grant("file://" + memo, memo);
    struct Case {
        const char* spoken;
        QList<Row> rows;
        QStringList opened;
    };
    const std::vector<Case> cases{
        {"。？ \t", {{"天气", "https://w.example", "2"}}, {}},
        {"今天天气。", {{"天气", "https://w.example/今天", "2"}}, {"https://w.example/%E4%BB%8A%E5%A4%A9"}},
        {"天气", {{"天气预报", "w.example/a b#c", "2"}}, {"http://w.example/a%20b%23c"}},
        {"天气",
         {{"天气", "https://first.example", "2"}, {"天气", "https://second.example", "2"}},
         {"https://first.example"}},
        {"天气",
         {{"", "https://empty.example", "2"}, {std::nullopt, "https://absent.example", "2"}},
         {kSearch + "%E5%A4%A9%E6%B0%94"}},
        {"你好 世界", {}, {kSearch + "%E4%BD%A0%E5%A5%BD%20%E4%B8%96%E7%95%8C"}},
        {"a&b=c#d", {}, {kSearch + "a%26b%3Dc%23d"}},
        {"50% off", {}, {kSearch + "50%25%20off"}},
        {"cafe\u0301",
         {{"café", "https://cafe.example/a%2Fb/50%", "2"}},
         {"https://cafe.example/a%2Fb/50%25"}},
        {"备忘录",
         {{"备忘录", "file://" + memo, "1"}},
         {QUrl::fromLocalFile(memo).toString(QUrl::FullyEncoded)}},
        {"密码", {{"密码", "file:///etc/shadow", "1"}}, {}},
        {"坏地址", {{"坏地址", "javascript:alert(1)", "2"}}, {}},
    };
    for (const Case& c : cases) {
        // A restart clears in-memory state, so the grant, search prefix and opener are set up
        // again for each case.
        sorvel::test::TestEnvironment::restartProgram();
        sorvel::SearchCmdGrantStore::grant("file://" + memo, memo);
        sorvel::LanguageManger::sharedLanguageManger()->setSearchEngine(kSearch);
        auto& opener = installOpener();
        storeRows(c.rows);
        SearchCmdManager::sharedSearchCmdManager()->requestMatchingCmd(QString::fromUtf8(c.spoken));
        EXPECT_EQ(texts(opener.opened), c.opened) << c.spoken;
        // Dropping the table makes the next case start with only its own rows.
        sorvel::DQWSqliteOperation::shareOperation()->delectTableWithtableName(
            SearchCmdManager::kKeywordTable);
    }
}

TEST(SearchCmdManager, AnApplicationEntryAndAKeywordRowCanBothOpen) {
    const QString app = makeFile("memo.desktop");
    sorvel::SearchCmdGrantStore::grant("file://" + app, app);
    auto& opener = installOpener();
    SearchCmdModel entry;
    entry.cmdType = "file";
    entry.customCmd = "打开备忘录";
    entry.customName = "file://" + app;
    SearchCmdManager* manager = SearchCmdManager::sharedSearchCmdManager();
    manager->requestCreateMyAppListCmd(entry);
    storeRows({{"备忘录", "https://memo.example", "2"}});
    manager->requestMatchingCmd("打开备忘录");
    // The application entry opens first, then the keyword row whose keyword lies inside the spoken
    // text.
    EXPECT_EQ(texts(opener.opened),
              (QStringList{QUrl::fromLocalFile(app).toString(QUrl::FullyEncoded), "https://memo.example"}));
}

TEST(SearchCmdManager, TargetsWithoutAGrantLogAndStopTheSearch) {
    auto& opener = installOpener();
    QStringList lines;
    sorvel::log::setSinkForTesting([&](const QString& line) { lines << line; });
    storeRows({{"日记", "file:///home/someone/diary.txt", "1"}});
    SearchCmdManager::sharedSearchCmdManager()->requestMatchingCmd("日记");
    EXPECT_TRUE(opener.opened.isEmpty());
    // Without a grant, each message is logged once, nothing opens, and no web search follows.
    EXPECT_TRUE(lines.filter("!bookmarkData").size() == 1);
    EXPECT_TRUE(lines.filter("无法打开应用程序").size() == 1);
    // A missing path opens nothing.
    EXPECT_FALSE(SearchCmdManager::sharedSearchCmdManager()->openFileWithCmdPath(std::nullopt, "2"));

    // A search prefix that is not a web address opens nothing.
    sorvel::LanguageManger::sharedLanguageManger()->setSearchEngine("file:///etc/passwd?q=");
    // A search prefix with a file: scheme is refused rather than opened.
    SearchCmdManager::sharedSearchCmdManager()->requestMatchingCmd("无匹配");
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST(SearchCmdManager, TheFileDialogGrantsWhatTheUserPicked) {
    auto& panel = sorvel::Seam<sorvel::OpenPanel>::install(std::make_unique<sorvel::test::FakeOpenPanel>());
    auto& opener = installOpener();
    SearchCmdManager* manager = SearchCmdManager::sharedSearchCmdManager();
    QStringList answers;
    manager->openFileCallback([&](bool ok, const QString& address) {
        EXPECT_TRUE(ok);
        answers << address;
    });
    // Opening the panel prompts once, with the localized label.
    EXPECT_EQ(panel.prompts, QStringList{sorvel::XRLLocalizedString::xrlAppLocalizedString("打开")});
    panel.cancel();
    // Cancelling never calls back.
    EXPECT_TRUE(answers.isEmpty());

    const QString folder = QFileInfo(makeFile("my folder/inner.txt")).path();
    manager->openFileCallback([&](bool, const QString& address) { answers << address; });
    panel.pick(folder);
    ASSERT_EQ(answers, QStringList{"file://" + folder + "/"});
    EXPECT_TRUE(opener.opened.isEmpty());

    // The page stores the picked address as a keyword row; the voice command then opens the folder,
    // also after a restart.
    sorvel::test::TestEnvironment::restartProgram();
    auto& reopened = installOpener();
    storeRows({{"文件夹", answers.first(), "1"}});
    SearchCmdManager::sharedSearchCmdManager()->requestMatchingCmd("打开文件夹");
    EXPECT_EQ(reopened.opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
}

// The matcher keeps the rows it read, but a change of the store counts for the next command, whether the
// program made it or another program changed the database file.
TEST(SearchCmdManager, AChangedKeywordListCountsForTheNextCommand) {
    auto& opener = installOpener();
    sorvel::LanguageManger::sharedLanguageManger()->setSearchEngine(kSearch);
    SearchCmdManager* manager = SearchCmdManager::sharedSearchCmdManager();
    auto* store = sorvel::DQWSqliteOperation::shareOperation();
    struct Step {
        std::function<void()> change;
        const char* spoken;
        QString opened;
    };
    const std::vector<Step> steps{
        {[] {
             storeRows({{"天气", "https://w.example", "2"}});
         },
         "天气", "https://w.example"},
        {[&] {
             // The update keyed on keyId rewrites row 1 with another keyword, so the old keyword
             // falls through to a web search.
             store->updataTableWithtableName(SearchCmdManager::kKeywordTable, "keyId",
                                             keywordRow({"新闻", "https://n.example", "2"}, 1), {});
         },
         "天气", kSearch + "%E5%A4%A9%E6%B0%94"},
        {[] {}, "新闻", "https://n.example"},
        {[&] { sorvel::test::sqliteCli("update FMDBCustomizeCmdList set content = 'https://m.example'"); },
         "新闻", "https://m.example"},
        {[&] { sorvel::test::sqliteCli("delete from FMDBCustomizeCmdList"); }, "新闻",
         kSearch + "%E6%96%B0%E9%97%BB"},
        {[&] {
             store->insertDataBaseWithtableName(SearchCmdManager::kKeywordTable,
                                                keywordRow({"新闻", "https://k.example", "2"}, 2), {});
         },
         "新闻", "https://k.example"},
    };
    // Two of the steps change the table through the sqlite command-line tool, so the matcher must
    // notice changes made outside the program.
    for (const Step& step : steps) {
        // Each change is applied and the opener cleared before the command, so only that command's
        // URL is compared.
        step.change();
        opener.opened.clear();
        manager->requestMatchingCmd(QString::fromUtf8(step.spoken));
        EXPECT_EQ(texts(opener.opened), QStringList{step.opened}) << step.spoken;
    }
}

TEST(SearchCmdManager, OnAFirstRunWithoutTheTableTheTextIsSearched) {
    auto& opener = installOpener();
    sorvel::LanguageManger::sharedLanguageManger()->setSearchEngine(kSearch);
    SearchCmdManager::sharedSearchCmdManager()->requestMatchingCmd("hello");
    // Without the keyword table the plain text is searched.
    EXPECT_EQ(texts(opener.opened), QStringList{kSearch + "hello"});
    // encodingStringOfUrl drops spaces, carriage returns, newlines and tabs and encodes % and #.
    // isChinese encodes the space and non-ASCII characters but keeps ASCII letters.
    EXPECT_EQ(SearchCmdManager::encodingStringOfUrl(" a b\r\n\t%#"), "ab%25%23");
    EXPECT_EQ(SearchCmdManager::isChinese("a 你"), "a%20%E4%BD%A0");
}
