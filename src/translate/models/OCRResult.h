#pragma once

#include "translate/languages/TranslateLanguage.h"
#include "translate/models/OCRText.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace sorvel {

// One text recognition: its lines, all of its text as one (what a recognise-then-translate chain translates),
// and the languages of the text and of the translations its lines carry.
struct OCRResult {
    TranslateLanguageId from = kTranslateLanguageAuto;
    TranslateLanguageId to = kTranslateLanguageAuto;
    QList<OCRText> texts;
    QString mergedText;
    QVariant raw;
};

}  // namespace sorvel
