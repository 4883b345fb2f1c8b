/*
 * Implements the base engine: five lookups built lazily and cached in mutable optionals,
 * conversions between ids, codes and list positions over them, throwing defaults for every
 * virtual, and the generic recognise-then-translate chain. langDict feeds languages and both code
 * maps, and languages feeds the index map. A table given to setLangDict therefore shapes every
 * lookup built after it, while lookups already built stay as they are. ocrThenTranslate runs ocr,
 * optionally lets handBack answer, and otherwise translates the merged text with the same engine.
 */
#include "translate/engines/Translate.h"

#include "foundation/CollectionHelpers.h"

#include <QPointer>

namespace sorvel {

const LanguageTable& Translate::langDict() const {
    if (!langDict_) {
        // supportLanguagesDictionary builds a new table on each call, so it is read once and kept.
        langDict_ = supportLanguagesDictionary();
    }
    return *langDict_;
}

const QList<TranslateLanguageId>& Translate::languages() const {
    if (!languages_) {
        languages_ = langDict().sortedKeys();
    }
    return *languages_;
}

const QHash<TranslateLanguageId, QString>& Translate::langStringFromEnumDict() const {
    if (!langStringFromEnumDict_) {
        langStringFromEnumDict_ = langDict().keysAndObjects();
    }
    return *langStringFromEnumDict_;
}

std::optional<QHash<QString, TranslateLanguageId>> Translate::langEnumFromStringDict() const {
    if (!langEnumFromStringDict_) {
        langEnumFromStringDict_ = mm_reverseKeysAndObjectsDictionary(langDict().keysAndObjects());
    }
    return langEnumFromStringDict_;
}

const QHash<TranslateLanguageId, qsizetype>& Translate::langIndexDict() const {
    if (!langIndexDict_) {
        // Positions follow languages(): for a list [5, 9, 12], id 9 maps to 1.
        langIndexDict_ = mm_objectToIndexDictionary(languages());
    }
    return *langIndexDict_;
}

QString Translate::languageStringFromEnum(TranslateLanguageId language) const {
    return langStringFromEnumDict().value(language);
}

TranslateLanguageId Translate::languageEnumFromString(const QString& code) const {
    const auto reverse = langEnumFromStringDict();
    return reverse ? reverse->value(code, kTranslateLanguageAuto) : kTranslateLanguageAuto;
}

qsizetype Translate::indexForLanguage(TranslateLanguageId language) const {
    // The fallback 0 points at the first entry, so a missing id looks the same as the first
    // language.
    return langIndexDict().value(language, 0);
}

QString Translate::identifier() const {
    // Each default throws instead of answering, so a missing override shows up at its first call
    // rather than as an empty answer.
    throw TranslateNotOverridden("identifier");
}

QString Translate::name() const {
    throw TranslateNotOverridden("name");
}

QString Translate::link() const {
    throw TranslateNotOverridden("link");
}

LanguageTable Translate::supportLanguagesDictionary() const {
    throw TranslateNotOverridden("supportLanguagesDictionary");
}

void Translate::translate(const QString&, TranslateLanguageId, TranslateLanguageId, Completion) {
    throw TranslateNotOverridden("translate(text, from, to, completion)");
}

void Translate::translate(const QString&, const QString&, Completion) {
    throw TranslateNotOverridden("translate(text, to, completion)");
}

void Translate::detect(const QString&, DetectCompletion) {
    throw TranslateNotOverridden("detect(text, completion)");
}

void Translate::audio(const QString&, TranslateLanguageId, AudioCompletion) {
    throw TranslateNotOverridden("audio(text, from, completion)");
}

void Translate::ocr(const QImage&, TranslateLanguageId, TranslateLanguageId, OcrCompletion) {
    throw TranslateNotOverridden("ocr(image, from, to, completion)");
}

void Translate::ocrAndTranslate(const QImage&, TranslateLanguageId, TranslateLanguageId, OcrStep,
                                OcrAndTranslateCompletion) {
    throw TranslateNotOverridden("ocrAndTranslate(image, from, to, ocrSuccess, completion)");
}

void Translate::ocrThenTranslate(const QImage& image, TranslateLanguageId from, TranslateLanguageId to,
                                 OcrStep ocrSuccess, OcrAndTranslateCompletion completion,
                                 DirectOutput handBack) {
    // The image is checked before ocr so an empty image never reaches the engine's recognition.
    if (image.isNull()) {
        completion(nullptr, nullptr, parameterError(kEmptyImage));
        return;
    }
    ocr(image, from, to,
        [engine = QPointer<Translate>(this), from, to, ocrSuccess = std::move(ocrSuccess),
         completion = std::move(completion), handBack = std::move(handBack)](
            std::shared_ptr<OCRResult> recognised, std::optional<TranslateError> error) {
            // A missing result ends the chain with whatever error came along, passed on unchanged.
            if (!recognised) {
                completion(nullptr, nullptr, std::move(error));
                return;
            }
            if (handBack) {
                // When handBack supplies a translation, ocrSuccess learns that none follows, and
                // the completion gets both results at once.
                if (std::shared_ptr<TranslateResult> direct = handBack(*recognised)) {
                    ocrSuccess(recognised, false);
                    completion(recognised, std::move(direct), std::nullopt);
                    return;
                }
            }
            // ocrSuccess runs before the engine check, so the caller sees the recognised text even
            // when the translation is then dropped.
            ocrSuccess(recognised, true);
            if (!engine) {
                return;  // the engine is gone: nobody waits for the translation any more
            }
            // The inner completion adds the recognition result, so the final completion receives
            // both results together.
            engine->translate(recognised->mergedText, from, to,
                              [recognised, completion](std::shared_ptr<TranslateResult> result,
                                                       std::optional<TranslateError> translateError) {
                                  completion(recognised, std::move(result), std::move(translateError));
                              });
        });
}

}  // namespace sorvel
