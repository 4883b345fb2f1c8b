// How fast the keyword store takes a batch of keyword rows and how fast the voice-command matcher answers one
// spoken command over a large keyword list, each beside bare SQLite doing the same work in the same run (one
// transaction and one prepared statement for the batch; reading every row and comparing its keyword for the
// match).
#include "fakes/RecordingUrlOpener.h"
#include "foundation/LanguageManger.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "support/TestEnvironment.h"
#include "voice/commands/DQWSqliteOperation.h"
#include "voice/commands/SearchCmdManager.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

using namespace sorvel;

namespace {

constexpr const char* kTable = SearchCmdManager::kKeywordTable;

SearchCmdModel keywordRow(int i) {
    SearchCmdModel row;
    row.keyId = QString::number(1700000000 + i);
    row.keyword = QString("打开第%1个网页").arg(i);
    row.content = QString("https://example.org/page/%1").arg(i);
    row.keywordType = "2";
    row.keywordTypeDesc = "网页";
    return row;
}

QList<SearchCmdModel> keywordRows(int count) {
    QList<SearchCmdModel> rows;
    for (int i = 0; i < count; ++i) {
        rows.append(keywordRow(i));
    }
    return rows;
}

// The program's store in a fresh private HOME, with the keyword table made.
void freshStore() {
    test::TestEnvironment::beginTest();
    log::setSinkForTesting([](const QString&) {});  // the program's log lines would hide the figures
    DQWSqliteOperation::shareOperation()->createTableWithtableName(kTable, SearchCmdModel());
}

void BM_StoreBatchInsert(benchmark::State& state) {
    const QList<SearchCmdModel> rows = keywordRows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        freshStore();
        state.ResumeTiming();
        int failed = -1;
        DQWSqliteOperation::shareOperation()->insertsDataBaseWithtableName<SearchCmdModel>(
            kTable, rows, [&](const QList<SearchCmdModel>& left) { failed = static_cast<int>(left.size()); });
        state.PauseTiming();
        if (failed != 0) {
            state.SkipWithError("the batch was not stored");
        }
        test::TestEnvironment::endTest();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoreBatchInsert)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A database file of its own with the same table and the same index on keyId as the store's, opened with
// SQLite's defaults.
struct BareDatabase {
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    BareDatabase() {
        sqlite3_open((dir.path() + "/bare.sqlite").toUtf8().constData(), &db);
        sqlite3_exec(
            db,
            "create table if not exists FMDBCustomizeCmdList(cmdType,customCmd,customName,cmdWord,keyId,"
            "content,keyword,keywordType,keywordTypeDesc);"
            "create index if not exists FMDBCustomizeCmdList_keyId on FMDBCustomizeCmdList(keyId)",
            nullptr, nullptr, nullptr);
    }
    ~BareDatabase() { sqlite3_close(db); }

    void insert(const QList<SearchCmdModel>& rows) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(
            db,
            "insert into FMDBCustomizeCmdList(content,keyId,keyword,keywordType,keywordTypeDesc) "
            "values(?,?,?,?,?)",
            -1, &statement, nullptr);
        for (const SearchCmdModel& row : rows) {
            int column = 0;
            for (const auto& value :
                 {row.content, row.keyId, row.keyword, row.keywordType, row.keywordTypeDesc}) {
                const QByteArray bytes = value->toUtf8();
                sqlite3_bind_text(statement, ++column, bytes.constData(), static_cast<int>(bytes.size()),
                                  SQLITE_TRANSIENT);
            }
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    }
};

void BM_BareSqliteBatchInsert(benchmark::State& state) {
    const QList<SearchCmdModel> rows = keywordRows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<BareDatabase>();
        state.ResumeTiming();
        database->insert(rows);
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareSqliteBatchInsert)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One spoken command that matches no keyword, so every row is compared and the web search follows (the
// search goes to a recording opener).
void BM_MatchOneCommand(benchmark::State& state) {
    freshStore();
    DQWSqliteOperation::shareOperation()->insertsDataBaseWithtableName<SearchCmdModel>(
        kTable, keywordRows(static_cast<int>(state.range(0))), {});
    auto& opener = Seam<UrlOpener>::install(std::make_unique<test::RecordingUrlOpener>());
    LanguageManger::sharedLanguageManger()->setSearchEngine("https://search.example/s?wd=");
    SearchCmdManager* matcher = SearchCmdManager::sharedSearchCmdManager();
    matcher->requestMatchingCmd("今天的天气怎么样");  // the first command reads the rows
    for (auto _ : state) {
        matcher->requestMatchingCmd("今天的天气怎么样");
        opener.opened.clear();
    }
    test::TestEnvironment::endTest();
}
BENCHMARK(BM_MatchOneCommand)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_BareSqliteMatchOneCommand(benchmark::State& state) {
    BareDatabase database;
    database.insert(keywordRows(static_cast<int>(state.range(0))));
    const QByteArray spoken = QString("今天的天气怎么样").toUtf8();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database.db,
                       "select keyword, content, keywordType from FMDBCustomizeCmdList order by rowid", -1,
                       &statement, nullptr);
    for (auto _ : state) {
        bool found = false;
        while (!found && sqlite3_step(statement) == SQLITE_ROW) {
            const auto* keyword = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            found = keyword && *keyword &&
                    (std::strstr(spoken.constData(), keyword) || std::strstr(keyword, spoken.constData()));
        }
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(found);
    }
    sqlite3_finalize(statement);
}
BENCHMARK(BM_BareSqliteMatchOneCommand)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
