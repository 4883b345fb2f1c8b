#pragma once

#include <QString>
#include <QtGlobal>

#include <cstddef>

namespace sorvel {

// The language number that every engine, result and preference shares: 0 to 115, 0 meaning automatic
// detection. Each engine maps the numbers it supports to its service's own codes (LanguageTables.h).
using TranslateLanguageId = quint64;

constexpr TranslateLanguageId kTranslateLanguageAuto = 0;
constexpr TranslateLanguageId kTranslateLanguageSimplifiedChinese = 1;
constexpr TranslateLanguageId kTranslateLanguageTraditionalChinese = 2;
constexpr TranslateLanguageId kTranslateLanguageEnglish = 5;
constexpr std::size_t kTranslateLanguageCount = 116;

// The Chinese display name of a language id; a null text for a number above 115.
QString languageDisplayName(TranslateLanguageId id);

}  // namespace sorvel
