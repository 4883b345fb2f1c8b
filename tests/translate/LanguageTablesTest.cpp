/*
 * Checks the shared language tables: one summary row per language id with a display name, and for
 * each engine a row order and a table of ids to that engine's codes. The engine order must match
 * exactly the ids whose summary row has a code in that engine's column. Anchor rows pin down
 * specific codes and the absence of rows, so a table edit that shifts rows shows up as a failure.
 */
#include "translate/languages/LanguageTables.h"

#include <gtest/gtest.h>

#include <QSet>

using sorvel::engineLanguageTable;
using sorvel::engineRowOrder;
using sorvel::LanguageColumn;
using sorvel::languageDisplayName;
using sorvel::languageSummaryRows;
using sorvel::TranslateLanguageId;

namespace {
// Expected row count of each engine's table and the position of English in its order.
struct EngineCase {
    LanguageColumn column;
    const char* name;
    qsizetype rows;
    qsizetype englishIndex;
};
constexpr EngineCase kEngines[] = {
    {LanguageColumn::Baidu, "Baidu", 29, 2},
    {LanguageColumn::Google, "Google", 105, 3},
    {LanguageColumn::Youdao, "Youdao", 111, 2},
    {LanguageColumn::Microsoft, "Microsoft", 63, 3},
};
}  // namespace

// The summary has 116 rows, and the row at each index must carry that index as its id. The names
// are checked to be non-empty and all different, and an id one past the end gives a null name.
TEST(LanguageTables, EveryIdHasItsRowAndItsDisplayName) {
    ASSERT_EQ(languageSummaryRows().size(), 116u);
    QSet<QString> names;
    for (std::size_t id = 0; id < languageSummaryRows().size(); ++id) {
        EXPECT_EQ(languageSummaryRows()[id].id, id);
        const QString name = languageDisplayName(id);
        EXPECT_FALSE(name.isEmpty()) << id;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 116);
    struct Anchor {
        TranslateLanguageId id;
        QString name;
    };
    for (const Anchor& anchor : {Anchor{22, "芬兰语"}, Anchor{0, "自动"}, Anchor{115, "塞尔维亚语"},
                                 Anchor{5, "英语"}, Anchor{48, "塞尔维亚语-西里尔文"}}) {
        EXPECT_EQ(languageDisplayName(anchor.id), anchor.name) << anchor.id;
    }
    EXPECT_TRUE(languageDisplayName(116).isNull());
}

// The order may not repeat an id and must cover exactly the ids whose summary row has a code in
// the engine's column. The table's keys must follow that order, and no two ids may share a code.
TEST(LanguageTables, EachEngineOrderCoversExactlyTheIdsWithCodesAndNoCodeRepeats) {
    for (const EngineCase& engine : kEngines) {
        SCOPED_TRACE(engine.name);
        const auto order = engineRowOrder(engine.column);
        QSet<TranslateLanguageId> ordered(order.begin(), order.end());
        EXPECT_EQ(ordered.size(), static_cast<qsizetype>(order.size())) << "an id repeats in the order";
        QSet<TranslateLanguageId> withCodes;
        for (const auto& row : languageSummaryRows()) {
            if (row.code(engine.column)) {
                withCodes.insert(row.id);
            }
        }
        EXPECT_EQ(ordered, withCodes);

        const auto table = engineLanguageTable(engine.column);
        EXPECT_EQ(table.count(), engine.rows);
        EXPECT_EQ(table.sortedKeys(), QList<TranslateLanguageId>(order.begin(), order.end()));
        EXPECT_EQ(table.sortedKeys().indexOf(sorvel::kTranslateLanguageEnglish), engine.englishIndex);
        const QList<QString> codes = table.sortedValues();
        EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), codes.size()) << "a code repeats";
    }
}

TEST(LanguageTables, AnchorRowsOfTheEngineTables) {
    struct Case {
        LanguageColumn column;
        TranslateLanguageId id;
        // An absent row (nullopt) differs from a row whose code is an empty string, as Baidu's row
        // for id 0 shows.
        const char* code;  // nullptr: the engine has no row for the id
    };
    const Case cases[] = {
        {LanguageColumn::Microsoft, 22, "fi"},
        {LanguageColumn::Microsoft, 68, "fil"},
        {LanguageColumn::Microsoft, 115, "sr-Cyrl"},
        {LanguageColumn::Microsoft, 45, "nb"},
        {LanguageColumn::Baidu, 0, ""},
        {LanguageColumn::Baidu, 6, "jp"},
        {LanguageColumn::Baidu, 29, nullptr},
        {LanguageColumn::Google, 36, "iw"},
        {LanguageColumn::Google, 3, nullptr},
        {LanguageColumn::Google, 57, nullptr},
        {LanguageColumn::Youdao, 1, "zh-CHS"},
        {LanguageColumn::Youdao, 2, nullptr},
        {LanguageColumn::Youdao, 115, nullptr},
        {LanguageColumn::Youdao, 89, "ml"},
    };
    for (const Case& c : cases) {
        const auto code = engineLanguageTable(c.column).objectForKey(c.id);
        if (c.code) {
            EXPECT_EQ(code, QString(c.code)) << c.id;
        } else {
            EXPECT_EQ(code, std::nullopt) << c.id;
        }
    }
    // Youdao lists Malayalam (89) after Maori (90).
    const auto youdao = engineLanguageTable(LanguageColumn::Youdao).sortedKeys();
    // The Youdao order is not sorted by id: Malayalam must come directly after Maori.
    EXPECT_EQ(youdao.indexOf(90) + 1, youdao.indexOf(89));
}
