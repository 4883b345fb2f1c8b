#pragma once

#include <QString>

namespace sorvel {

// One row of the older language catalogue: a display name (translated into the interface language when the
// row is made) and the language's code for each recogniser and for Baidu translation; codes a row is not
// given stay empty.
struct LanguageModel {
    QString language;
    QString system;  // the on-device recogniser
    QString ifly;    // streaming dictation
    QString aiui;
    QString google;
    QString baidu;  // Baidu translation

    static LanguageModel initWithLanguage(const QString& language, const QString& system, const QString& aiui,
                                          const QString& ifly, const QString& google);
    static LanguageModel initWithLanguageBaidu(const QString& language, const QString& baidu);
    static LanguageModel initWithLanguageSystem(const QString& language, const QString& system);
};

}  // namespace sorvel
