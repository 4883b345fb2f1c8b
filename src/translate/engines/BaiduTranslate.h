#pragma once

#include "translate/engines/BasicTranslate.h"

namespace sorvel {

// The engine that the translation panel translates with: the signed Baidu request of the back-end client,
// source language always "auto". Every translation completes exactly once: with the result, or with a
// kind 1 error (no answer, including a time-out) or kind 2 error (the service refused or answered nonsense).
class BaiduTranslate : public BasicTranslate {
  public:
    static constexpr const char* kWebPageKey = "baidu/web_page";

    QString identifier() const override { return QStringLiteral("baidu"); }
    QString name() const override { return QStringLiteral("百度翻译"); }
    QString link() const override;
    LanguageTable supportLanguagesDictionary() const override;

    // The target is a code of the selection-translation target list (list kind 3 of the settings store),
    // whose codes are this service's; it is sent as given.
    void translate(const QString& text, const QString& toLanguageCode, Completion completion) override;
    // The target's code comes from this engine's table; an id that the table lacks is refused as kind 3.
    void translate(const QString& text, TranslateLanguageId from, TranslateLanguageId to,
                   Completion completion) override;

  private:
    static void send(const QString& text, const QString& toCode, TranslateLanguageId from,
                     TranslateLanguageId to, const QString& operation, Completion completion);
};

}  // namespace sorvel
