#pragma once

#include "translate/languages/TranslateLanguage.h"
#include "translate/models/TranslateWordResult.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace sorvel {

// One translation as an engine delivers it. An engine fills a new result once and hands it on; nobody
// changes it afterwards, so readers share it.
struct TranslateResult {
    QString text;  // the text that was translated (the query, not the translation)
    QString link;  // a web page that shows this translation, when the engine has one
    TranslateLanguageId from = kTranslateLanguageAuto;  // 0 when not stated
    TranslateLanguageId to = kTranslateLanguageAuto;
    std::shared_ptr<TranslateWordResult> wordResult;  // a single word's dictionary entry, when there is one
    QStringList normalResults;                        // the translation, one text per result
    QString fromSpeakURL;
    QString toSpeakURL;
    QVariant raw;  // the service's reply as received
};

}  // namespace sorvel
