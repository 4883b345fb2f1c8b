#pragma once

#include "translate/languages/MMOrderedDictionary.h"
#include "translate/languages/TranslateLanguage.h"

#include <span>

namespace sorvel {

// An engine's language table: id to the service's code, in the order of the engine's language list.
using LanguageTable = MMOrderedDictionary<TranslateLanguageId, QString>;

// The engines whose language tables are fixed here.
enum class LanguageColumn { Baidu, Google, Youdao, Microsoft };

// One language id with its display name and its code for each engine (nullptr: not supported; an empty
// text is a real code, the automatic detection of Baidu and Microsoft).
struct LanguageSummaryRow {
    TranslateLanguageId id;
    const char16_t* displayName;
    const char16_t* baidu;
    const char16_t* google;
    const char16_t* youdao;
    const char16_t* microsoft;

    const char16_t* code(LanguageColumn column) const;
};

// All 116 ids, row i holding id i.
std::span<const LanguageSummaryRow> languageSummaryRows();
// The ids of an engine's table in its row order.
std::span<const TranslateLanguageId> engineRowOrder(LanguageColumn column);
// A new table of the engine, built from the summary codes in its row order.
LanguageTable engineLanguageTable(LanguageColumn column);

}  // namespace sorvel
