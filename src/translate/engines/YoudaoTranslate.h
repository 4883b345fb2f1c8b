#pragma once

#include "translate/engines/BasicTranslate.h"

namespace sorvel {

// The Youdao engine. Its service requests are not made by this program: its operations check their input
// and answer with the kind 4 error, and its audio refuses every language. Its recognise-then-translate
// chain hands back a recognition's own translation when that already is what was asked for.
class YoudaoTranslate : public BasicTranslate {
  public:
    static constexpr const char* kWebPageKey = "youdao/web_page";
    static constexpr const char* kUnsupportedAudio = "有道翻译不支持获取该语言音频";

    QString identifier() const override { return QStringLiteral("youdao"); }
    QString name() const override { return QStringLiteral("有道翻译"); }
    QString link() const override;
    LanguageTable supportLanguagesDictionary() const override;

    // Refuses every language.
    void audio(const QString& text, TranslateLanguageId from, AudioCompletion completion) override;
    void ocrAndTranslate(const QImage& image, TranslateLanguageId from, TranslateLanguageId to,
                         OcrStep ocrSuccess, OcrAndTranslateCompletion completion) override;

    // The recognition's own translation as a result, when it may be handed back for the requested target:
    // the target is automatic or the recognition's, and that language is neither simplified Chinese nor
    // English unless the text holds a space. Nothing otherwise.
    static std::shared_ptr<TranslateResult> directOutput(const OCRResult& recognised, TranslateLanguageId to);
};

}  // namespace sorvel
