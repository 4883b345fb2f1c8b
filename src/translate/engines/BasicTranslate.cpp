/*
 * Gives the default engine operations. Each one answers its completion at once, with a kind 0
 * error on empty input or the kind 4 error otherwise. ocrAndTranslate chains the engine's own ocr
 * and translate through ocrThenTranslate, so an engine that overrides both gets the chain without
 * further code. targetCodeOrRefuse is the shared first step of id-based translation in subclasses.
 */
#include "translate/engines/BasicTranslate.h"

namespace sorvel {

void BasicTranslate::translate(const QString& text, TranslateLanguageId, TranslateLanguageId,
                               Completion completion) {
    completion(nullptr, text.isEmpty() ? parameterError(kEmptyTranslateText) : notImplementedError());
}

void BasicTranslate::detect(const QString& text, DetectCompletion completion) {
    completion(std::nullopt, text.isEmpty() ? parameterError(kEmptyDetectText) : notImplementedError());
}

void BasicTranslate::audio(const QString& text, TranslateLanguageId, AudioCompletion completion) {
    completion({}, text.isEmpty() ? parameterError(kEmptyAudioText) : notImplementedError());
}

void BasicTranslate::ocr(const QImage& image, TranslateLanguageId, TranslateLanguageId,
                         OcrCompletion completion) {
    completion(nullptr, image.isNull() ? parameterError(kEmptyImage) : notImplementedError());
}

void BasicTranslate::ocrAndTranslate(const QImage& image, TranslateLanguageId from, TranslateLanguageId to,
                                     OcrStep ocrSuccess, OcrAndTranslateCompletion completion) {
    // No handBack is passed, so a recognised text is never answered directly from the recognition.
    ocrThenTranslate(image, from, to, std::move(ocrSuccess), std::move(completion));
}

std::optional<QString> BasicTranslate::targetCodeOrRefuse(const QString& text, TranslateLanguageId to,
                                                          const Completion& completion) const {
    if (text.isEmpty()) {
        completion(nullptr, parameterError(kEmptyTranslateText));
        return std::nullopt;
    }
    // An id missing from the table gives a null code here, because QHash::value returns a
    // default-constructed QString; isNull tells it apart.
    const QString code = languageStringFromEnum(to);
    if (code.isNull()) {
        // The message names the refused language by its display name.
        completion(nullptr, TranslateError::errorWithType(TranslateErrorKindUnsupportedLanguage,
                                                          languageDisplayName(to)));
        return std::nullopt;
    }
    return code;
}

}  // namespace sorvel
