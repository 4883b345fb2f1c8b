/*
 * Gives the Youdao engine its web page link from the service settings and its language table from
 * the shared Youdao column, and answers audio requests only with errors. Its
 * recognise-then-translate call hands ocrThenTranslate a shortcut, directOutput. That shortcut
 * turns a recognition that already carries a usable translation into a finished result, and
 * returns null otherwise.
 */
#include "translate/engines/YoudaoTranslate.h"

#include "foundation/CollectionHelpers.h"
#include "foundation/StringCoding.h"
#include "platform/Log.h"
#include "platform/ServiceSettings.h"

namespace sorvel {

QString YoudaoTranslate::link() const {
    return ServiceSettings::shared().value(kWebPageKey);
}

LanguageTable YoudaoTranslate::supportLanguagesDictionary() const {
    return engineLanguageTable(LanguageColumn::Youdao);
}

// Empty text reports the parameter error and any other text the unsupported-language error. Either
// way the completion gets empty audio, once, before this returns.
void YoudaoTranslate::audio(const QString& text, TranslateLanguageId, AudioCompletion completion) {
    if (text.isEmpty()) {
        completion({}, parameterError(kEmptyAudioText));
        return;
    }
    completion({}, TranslateError::errorWithType(TranslateErrorKindUnsupportedLanguage, kUnsupportedAudio));
}

void YoudaoTranslate::ocrAndTranslate(const QImage& image, TranslateLanguageId from, TranslateLanguageId to,
                                      OcrStep ocrSuccess, OcrAndTranslateCompletion completion) {
    // The shortcut keeps its own copy of the target, so it depends on nothing from this call's
    // frame.
    ocrThenTranslate(image, from, to, std::move(ocrSuccess), std::move(completion),
                     [to](const OCRResult& recognised) { return directOutput(recognised, to); });
}

std::shared_ptr<TranslateResult> YoudaoTranslate::directOutput(const OCRResult& recognised,
                                                               TranslateLanguageId to) {
    // Example: with target auto and a recognition whose language is English, "hello" has no space
    // and gives null, while "hello there" gives a result. For a language other than Chinese or
    // English, a matching target is enough.
    const bool targetMatches = to == kTranslateLanguageAuto || to == recognised.to;
    const bool chineseOrEnglish =
        recognised.to == kTranslateLanguageSimplifiedChinese || recognised.to == kTranslateLanguageEnglish;
    if (!targetMatches || (chineseOrEnglish && !recognised.mergedText.contains(' '))) {
        return nullptr;
    }
    KXLog("直接输出翻译结果");
    auto result = std::make_shared<TranslateResult>();
    result->text = recognised.mergedText;
    result->link =
        ServiceSettings::shared().value(kWebPageKey) + "/translate?i=" + mm_urlencode(recognised.mergedText);
    result->from = recognised.from;
    result->to = recognised.to;
    // A line whose translated text is empty maps to nullopt instead of an empty string.
    result->normalResults = mm_map(recognised.texts, [](const OCRText& line, qsizetype, bool&) {
        return line.translatedText.isEmpty() ? std::nullopt : std::optional<QString>(line.translatedText);
    });
    result->raw = recognised.raw;
    return result;
}

}  // namespace sorvel
