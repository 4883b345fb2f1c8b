/*
 * Exercises DQWSqliteOperation, the shared store from shareOperation that maps models such as
 * SearchCmdModel onto SQLite tables, against a real database file that the sqliteCli helper also
 * reads with raw SQL. Each test gets the store through storeWithKeywordTable, writes through it,
 * and then checks the outcome both through the store's own reads and through sqliteCli. Single-row
 * writes report through a Completion callback, and batches report through a callback that receives
 * the models that failed. The tests count callback calls to pin that each operation reports
 * exactly once and before it returns. DQWSqliteTool's field listing and SearchCmdModel's JSON
 * mapping are checked last.
 */
#include "support/SqliteCli.h"
#include "support/TestEnvironment.h"
#include "voice/commands/DQWSqliteOperation.h"
#include "voice/commands/DQWSqliteTool.h"
#include "voice/commands/SearchCmdModel.h"

#include <gtest/gtest.h>

#include <QFile>

using sorvel::DQWSqliteOperation;
using sorvel::DQWSqliteTool;
using sorvel::SearchCmdModel;
using sorvel::test::sqliteCli;

namespace {
// The raw SQL strings below spell this table name out literally, so a rename must change them too.
const QString kTable = "FMDBCustomizeCmdList";

// Only the three given fields and keywordType "2" are set. Every other field stays unset and is
// stored as NULL, not as an empty string.
SearchCmdModel row(const QString& keyId, const QString& keyword, const QString& content) {
    SearchCmdModel model;
    model.keyId = keyId;
    model.keyword = keyword;
    model.content = content;
    model.keywordType = "2";
    return model;
}

// EXPECT rather than ASSERT because gtest's ASSERT macros need a void function; on failure the
// store is still returned and later checks fail too.
DQWSqliteOperation* storeWithKeywordTable() {
    DQWSqliteOperation* store = DQWSqliteOperation::shareOperation();
    EXPECT_TRUE(store->createTableWithtableName(kTable, SearchCmdModel()));
    return store;
}

// The count is checked right after the call, so this requires the completion to run synchronously,
// exactly once, before insertDataBaseWithtableName returns.
void insert(DQWSqliteOperation* store, const SearchCmdModel& model) {
    int reports = 0;
    store->insertDataBaseWithtableName(kTable, model, [&](bool ok, const QString& error) {
        ++reports;
        EXPECT_TRUE(ok) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
    });
    EXPECT_EQ(reports, 1);
}
}  // namespace

TEST(DQWSqliteOperation, KeywordRowsRoundTripThroughTheRealFile) {
    DQWSqliteOperation* store = storeWithKeywordTable();
    EXPECT_TRUE(store->selectAllDataBaseWithtableName(kTable).isEmpty());
    EXPECT_EQ(sqliteCli("select group_concat(name, ',') from pragma_table_info('FMDBCustomizeCmdList')"),
              "cmdType,customCmd,customName,cmdWord,keyId,content,keyword,keywordType,keywordTypeDesc");

    // Quotes, a question mark and a statement terminator must come back verbatim, so nothing in a
    // value may be read as SQL.
    const QString tricky = "it's \"quoted\"? x'); drop table FMDBCustomizeCmdList; --";
    SearchCmdModel model = row("1700000000", tricky, "");
    insert(store, model);

    // NULL for the absent field, '' for the empty one, and the SQL text stored as plain text.
    EXPECT_EQ(sqliteCli("select quote(keywordTypeDesc) || '|' || quote(content) || '|' || keyword from "
                        "FMDBCustomizeCmdList"),
              "NULL|''|" + tricky);

    const QList<QVariantMap> rows = store->selectAllDataBaseWithtableName(kTable);
    ASSERT_EQ(rows.size(), 1);
    // An absent field is left out of the returned map rather than mapped to a null value, while
    // the empty content comes back as "".
    EXPECT_FALSE(rows[0].contains("keywordTypeDesc"));
    EXPECT_EQ(rows[0].value("keyword").toString(), tricky);
    EXPECT_EQ(rows[0].value("content").toString(), "");
    const QList<SearchCmdModel> models = store->selectAllDataBaseWithtableName<SearchCmdModel>(kTable);
    ASSERT_EQ(models.size(), 1);
    // The typed overload rebuilds a model equal to the one inserted, including the unset optional
    // keywordTypeDesc.
    EXPECT_EQ(models[0], model);
    EXPECT_FALSE(models[0].keywordTypeDesc.has_value());

    // A second create leaves the rows, and they survive a restart of the program.
    EXPECT_TRUE(store->createTableWithtableName(kTable, SearchCmdModel()));
    // After the restart, shareOperation must read the same file back, so the rows below are the
    // ones written above.
    sorvel::test::TestEnvironment::restartProgram();
    EXPECT_EQ(DQWSqliteOperation::shareOperation()->selectAllDataBaseWithtableName<SearchCmdModel>(kTable),
              models);
}

// The edit names only keyword, so both rows keyed "3" become "edited" while each keeps its own
// content. Rows then read back in rowid order: 3, 1, 3.
TEST(DQWSqliteOperation, RowsComeBackInInsertionOrderAndEditsKeepWhatTheyDoNotName) {
    DQWSqliteOperation* store = storeWithKeywordTable();
    insert(store, row("3", "c", "https://c.example"));
    insert(store, row("1", "a", "https://a.example"));
    insert(store, row("3", "c2", "https://c2.example"));

    SearchCmdModel edit;
    edit.keyId = "3";
    edit.keyword = "edited";
    int reports = 0;
    store->updataTableWithtableName(kTable, "keyId", edit, [&](bool ok, const QString&) {
        ++reports;
        EXPECT_TRUE(ok);
    });
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(sqliteCli("select group_concat(keyId || ':' || keyword || ':' || content, ' ') from "
                        "(select * from FMDBCustomizeCmdList order by rowid)"),
              "3:edited:https://c.example 1:a:https://a.example 3:edited:https://c2.example");

    const QList<QVariantMap> rows = store->selectAllDataBaseWithtableName(kTable);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].value("content").toString(), "https://c.example");
    EXPECT_EQ(rows[1].value("keyword").toString(), "a");
    EXPECT_EQ(rows[2].value("content").toString(), "https://c2.example");

    // Deleting by keyId removes every matching row, which here is both "3" rows, leaving only "1".
    store->delectDataBaseWithtableName(kTable, "keyId", "3",
                                       [](bool ok, const QString&) { EXPECT_TRUE(ok); });
    EXPECT_EQ(sqliteCli("select group_concat(keyId) from FMDBCustomizeCmdList"), "1");
    // A key that matches nothing succeeds and changes nothing.
    store->delectDataBaseWithtableName(kTable, "keyId", "404",
                                       [](bool ok, const QString&) { EXPECT_TRUE(ok); });
    EXPECT_EQ(store->selectAllDataBaseWithtableName(kTable).size(), 1);
}

// Each case passes a name that is not a real field, column or table, or a model with no fields.
// Each one must fail with a non-empty error and report once. The table and its row must survive
// unchanged.
TEST(DQWSqliteOperation, NamesThatAreNotFieldsOrColumnsNeverReachSql) {
    DQWSqliteOperation* store = storeWithKeywordTable();
    insert(store, row("1", "a", "x"));

    struct Case {
        const char* what;
        // The callback type is the store's own Completion, so the cases can wrap single-row calls
        // of different shapes.
        std::function<void(const DQWSqliteOperation::Completion&)> run;
    };
    const QString injected = "keyId = keyId; drop table FMDBCustomizeCmdList; --";
    const std::vector<Case> cases{
        {"update key",
         [&](auto done) { store->updataTableWithtableName(kTable, injected, row("1", "b", "y"), done); }},
        {"delete column",
         [&](auto done) { store->delectDataBaseWithtableName(kTable, injected, "1", done); }},
        {"delete by parameter",
         [&](auto done) {
             // The map form takes column/value pairs plus a join type; here the column name itself
             // is the bad input.
             store->delectDataBaseWithtableName(kTable, QVariantMap{{injected, "1"}}, 0, done);
         }},
        {"table",
         [&](auto done) {
             // A bad table name on insert fails as well, so it neither creates that table nor
             // touches kTable.
             store->insertDataBaseWithtableName(kTable + "; drop table x", row("2", "", ""), done);
         }},
        {"new column",
         [&](auto done) { store->addNewPropertyWithtableName(kTable, "x integer; drop table y", done); }},
        {"empty model",
         [&](auto done) { store->insertDataBaseWithtableName(kTable, SearchCmdModel(), done); }},
    };
    for (const Case& c : cases) {
        int reports = 0;
        c.run([&](bool ok, const QString& error) {
            ++reports;
            EXPECT_FALSE(ok) << c.what;
            EXPECT_FALSE(error.isEmpty()) << c.what;
        });
        EXPECT_EQ(reports, 1) << c.what;
    }
    // A map key that is not a column also yields no rows on select, rather than an error.
    EXPECT_TRUE(store->selectAllDataBaseWithtableName(kTable, QVariantMap{{injected, "1"}}, 0).isEmpty());
    // "1ax" is keyId, keyword and content of the single row joined, which shows that none of the
    // cases changed it.
    EXPECT_EQ(sqliteCli("select keyId || keyword || content from FMDBCustomizeCmdList"), "1ax");

    // Lookups by real columns work, and a join type other than AND or OR matches nothing.
    EXPECT_EQ(store->selectAllDataBaseWithtableName(kTable, QVariantMap{{"keyId", "1"}, {"keyword", "zz"}}, 1)
                  .size(),
              1);
    // Join type 1 behaves as OR in the call above: keyId "1" matches while keyword "zz" does not,
    // yet one row comes back. Type 2 returns nothing.
    EXPECT_TRUE(store->selectAllDataBaseWithtableName(kTable, QVariantMap{{"keyId", "1"}}, 2).isEmpty());
    // The string overload takes a where-clause as written.
    EXPECT_EQ(store->selectAllDataBaseWithtableName(kTable, QString("keyword = 'a'")).size(), 1);
    // A table that does not exist reads as no rows.
    EXPECT_TRUE(store->selectAllDataBaseWithtableName("missingTable").isEmpty());
}

// An empty batch still reports once, with no failures.
TEST(DQWSqliteOperation, BatchesReportExactlyOnce) {
    DQWSqliteOperation* store = storeWithKeywordTable();

    int reports = 0;
    store->insertsDataBaseWithtableName<SearchCmdModel>(kTable, {}, [&](const QList<SearchCmdModel>& failed) {
        ++reports;
        EXPECT_TRUE(failed.isEmpty());
    });
    EXPECT_EQ(reports, 1);

    // The empty model in the middle fails, and the callback receives it and every model after it
    // (batch.mid(1)). Only the first row is stored, so the count is 1.
    const QList<SearchCmdModel> batch{row("1", "a", "x"), SearchCmdModel(), row("3", "c", "z")};
    reports = 0;
    store->insertsDataBaseWithtableName<SearchCmdModel>(kTable, batch,
                                                        [&](const QList<SearchCmdModel>& failed) {
                                                            ++reports;
                                                            EXPECT_EQ(failed, batch.mid(1));
                                                        });
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(sqliteCli("select count(*) from FMDBCustomizeCmdList"), "1");

    reports = 0;
    SearchCmdModel noKey;
    noKey.keyword = "k";
    // The model without a keyId fails and comes back with an error, while the first edit is
    // applied, so keyword reads "a2".
    store->updataTableWithtableName<SearchCmdModel>(
        kTable, "keyId", {row("1", "a2", "x2"), noKey},
        [&](const QList<SearchCmdModel>& failed, const QString& error) {
            ++reports;
            // ASSERT inside the lambda only returns from the lambda, so the reports count is still
            // checked below.
            ASSERT_EQ(failed.size(), 1);
            EXPECT_FALSE(error.isEmpty());
        });
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(sqliteCli("select keyword from FMDBCustomizeCmdList"), "a2");

    reports = 0;
    // A fully successful batch update reports an empty failure list and an empty error.
    store->updataTableWithtableName<SearchCmdModel>(
        kTable, "keyId", {row("1", "a3", "x3")},
        [&](const QList<SearchCmdModel>& failed, const QString& error) {
            ++reports;
            EXPECT_TRUE(failed.isEmpty());
            EXPECT_TRUE(error.isEmpty());
        });
    EXPECT_EQ(reports, 1);
}

// Rows of one batch may hold different fields: each row stores and edits its own, whatever the row before it
// held.
TEST(DQWSqliteOperation, EachRowOfABatchKeepsItsOwnFields) {
    DQWSqliteOperation* store = storeWithKeywordTable();
    SearchCmdModel keywordOnly;
    keywordOnly.keyId = "2";
    keywordOnly.keyword = "b";
    SearchCmdModel withDescription = row("3", "c", "https://c.example");
    withDescription.keywordTypeDesc = "网页";
    store->insertsDataBaseWithtableName<SearchCmdModel>(
        kTable, {row("1", "a", "https://a.example"), keywordOnly, withDescription, row("4", "d", "")},
        [](const QList<SearchCmdModel>& failed) { EXPECT_TRUE(failed.isEmpty()); });
    // quote() tells NULL apart from '', so the output shows which fields each row actually stored.
    const QString rows =
        "select group_concat(quote(keyId) || ':' || quote(keyword) || ':' || quote(content) || "
        "':' || quote(keywordTypeDesc), ' ') from (select * from FMDBCustomizeCmdList order by "
        "rowid)";
    EXPECT_EQ(sqliteCli(rows),
              "'1':'a':'https://a.example':NULL '2':'b':NULL:NULL "
              "'3':'c':'https://c.example':'网页' '4':'d':'':NULL");

    SearchCmdModel newContent;
    newContent.keyId = "1";
    newContent.content = "https://a2.example";
    SearchCmdModel newKeyword;
    newKeyword.keyId = "3";
    newKeyword.keyword = "c2";
    // Each edit sets only what its own model holds. Row 1 gets new content and keeps keyword 'a'.
    // Row 3 gets keyword 'c2' and keeps its content and description. Row 2 gets both. Row 4 is
    // untouched.
    store->updataTableWithtableName<SearchCmdModel>(
        kTable, "keyId", {newContent, newKeyword, row("2", "b2", "https://b.example")},
        [](const QList<SearchCmdModel>& failed, const QString& error) {
            EXPECT_TRUE(failed.isEmpty()) << error.toStdString();
        });
    EXPECT_EQ(sqliteCli(rows),
              "'1':'a':'https://a2.example':NULL '2':'b2':'https://b.example':NULL "
              "'3':'c2':'https://c.example':'网页' '4':'d':'':NULL");
}

// Edits and deletes by keyId use an index; statements kept from before a schema change still work after it.
TEST(DQWSqliteOperation, KeyColumnIsIndexedAndKeptStatementsFollowSchemaChanges) {
    DQWSqliteOperation* store = storeWithKeywordTable();
    // Joining the index list with each index's columns yields just "keyId", so keyId is the only
    // indexed column.
    EXPECT_EQ(sqliteCli("select group_concat(ii.name) from pragma_index_list('FMDBCustomizeCmdList') il, "
                        "pragma_index_info(il.name) ii"),
              "keyId");
    EXPECT_TRUE(sqliteCli("explain query plan delete from FMDBCustomizeCmdList where keyId = '1'")
                    .contains("USING INDEX"));

    insert(store, row("1", "a", "x"));
    EXPECT_EQ(store->selectAllDataBaseWithtableName(kTable).size(), 1);
    // After the store adds a column and raw SQL fills it, the store's next select must include it.
    // Its reads therefore cannot rely on a column list fixed before the change.
    store->addNewPropertyWithtableName(
        kTable, "extra", [](bool ok, const QString& error) { EXPECT_TRUE(ok) << error.toStdString(); });
    sqliteCli("update FMDBCustomizeCmdList set extra = 7");
    const QList<QVariantMap> rows = store->selectAllDataBaseWithtableName(kTable);
    ASSERT_EQ(rows.size(), 1);
    // The integer 7 written by raw SQL comes back as a variant that converts to "7".
    EXPECT_EQ(rows[0].value("extra").toString(), "7");
    // Dropping, recreating and inserting again must work through the same store after the earlier
    // statements ran on the old table.
    EXPECT_TRUE(store->delectTableWithtableName(kTable));
    EXPECT_TRUE(store->selectAllDataBaseWithtableName(kTable).isEmpty());
    EXPECT_TRUE(store->createTableWithtableName(kTable, SearchCmdModel()));
    insert(store, row("2", "b", "y"));
    EXPECT_EQ(store->selectAllDataBaseWithtableName(kTable).size(), 1);
}

TEST(DQWSqliteOperation, ToolListsDeclaredFieldsAndHeldValues) {
    SearchCmdModel model;
    model.keyword = "";
    model.keyId = "7";
    // All nine declared fields are listed whether set or not, while the held-values map holds only
    // set fields, including the empty keyword.
    EXPECT_EQ(DQWSqliteTool::allPropertyNamesFieldNameModel(model).size(), 9);
    EXPECT_EQ(DQWSqliteTool::propertiesApsFieldNameModel(model),
              (QMap<QString, QString>{{"keyword", ""}, {"keyId", "7"}}));
    // Two hundred draws check that both bounds are inclusive and never exceeded.
    for (int i = 0; i < 200; ++i) {
        const int n = DQWSqliteTool::getRandomNumber(500, 1000);
        ASSERT_GE(n, 500);
        ASSERT_LE(n, 1000);
    }
    const SearchCmdModel fromPage =
        SearchCmdModel::fromJson(QJsonObject{{"id", 1700000000}, {"keyword", "天气"}});
    EXPECT_EQ(fromPage.keyId, "1700000000");
    EXPECT_EQ(fromPage.toJson(), (QJsonObject{{"id", "1700000000"}, {"keyword", "天气"}}));
}
