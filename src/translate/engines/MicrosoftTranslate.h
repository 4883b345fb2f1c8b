#pragma once

#include "translate/engines/BasicTranslate.h"

namespace sorvel {

// The Microsoft engine: translation through the Microsoft translator request (KXMicrosoftTransNetScene) with
// the target's code from this engine's table; its other service operations are not made by this program and
// answer with the kind 4 error after the input check.
class MicrosoftTranslate : public BasicTranslate {
  public:
    static constexpr const char* kWebPageKey = "microsoft/web_page";

    QString identifier() const override { return QStringLiteral("microsoft"); }
    QString name() const override { return QStringLiteral("微软翻译"); }
    QString link() const override;
    LanguageTable supportLanguagesDictionary() const override;

    using BasicTranslate::translate;
    // An id that the table lacks is refused as kind 3; a failed request completes as kind 1 or 2.
    void translate(const QString& text, TranslateLanguageId from, TranslateLanguageId to,
                   Completion completion) override;

    // The request body: one element holding the text.
    static QByteArray requestBody(const QString& text);
    // What the request's report gives the completion: a result with the translated text, or the error.
    static std::pair<std::shared_ptr<TranslateResult>, std::optional<TranslateError>> outcomeOfReport(
        const QString& text, TranslateLanguageId from, TranslateLanguageId to, bool ok,
        const QVariant& payload);
};

}  // namespace sorvel
