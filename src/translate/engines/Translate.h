#pragma once

#include "translate/engines/TranslateError.h"
#include "translate/languages/LanguageTables.h"
#include "translate/models/OCRResult.h"
#include "translate/models/TranslateResult.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace sorvel {

// Raised by an operation that the engine does not provide; a caller error, not a runtime failure.
class TranslateNotOverridden : public std::logic_error {
  public:
    explicit TranslateNotOverridden(const QString& operation)
        : std::logic_error(QString("You must override %1 in a subclass.").arg(operation).toStdString()) {}
};

// The one face of every translation service: who the engine is, which languages it accepts (an ordered
// table from language id to the service's code) and six operations. This class builds the lookups over the
// engine's table; each operation that a subclass does not provide raises TranslateNotOverridden.
// Engines live on the main thread. A completion runs exactly once: at once for refused input, later (on the
// main thread) when a service answers.
class Translate : public QObject {
  public:
    using Completion =
        std::function<void(std::shared_ptr<TranslateResult> result, std::optional<TranslateError> error)>;
    using DetectCompletion =
        std::function<void(std::optional<TranslateLanguageId> language, std::optional<TranslateError> error)>;
    // The address of the audio, or a null text.
    using AudioCompletion = std::function<void(const QString& url, std::optional<TranslateError> error)>;
    using OcrCompletion =
        std::function<void(std::shared_ptr<OCRResult> result, std::optional<TranslateError> error)>;
    // Called once the text is recognised; `willTranslate` tells whether a translation of it follows.
    using OcrStep = std::function<void(std::shared_ptr<OCRResult> result, bool willTranslate)>;
    using OcrAndTranslateCompletion =
        std::function<void(std::shared_ptr<OCRResult> ocrResult, std::shared_ptr<TranslateResult> result,
                           std::optional<TranslateError> error)>;

    // Messages of the input checks that every engine makes first.
    static constexpr const char* kEmptyTranslateText = "翻译的文本为空";
    static constexpr const char* kEmptyDetectText = "识别语言的文本为空";
    static constexpr const char* kEmptyAudioText = "获取音频的文本为空";
    static constexpr const char* kEmptyImage = "图片为空";

    ~Translate() override = default;

    // The engine's table and its lookups, each built on first read and then kept.
    const LanguageTable& langDict() const;
    const QList<TranslateLanguageId>& languages() const;
    const QHash<TranslateLanguageId, QString>& langStringFromEnumDict() const;
    // Code to id; nothing when two ids share a code (it is then built again on each read).
    std::optional<QHash<QString, TranslateLanguageId>> langEnumFromStringDict() const;
    const QHash<TranslateLanguageId, qsizetype>& langIndexDict() const;
    void setLangDict(LanguageTable table) { langDict_ = std::move(table); }
    void setLanguages(QList<TranslateLanguageId> languages) { languages_ = std::move(languages); }
    void setLangStringFromEnumDict(QHash<TranslateLanguageId, QString> table) {
        langStringFromEnumDict_ = std::move(table);
    }
    void setLangEnumFromStringDict(std::optional<QHash<QString, TranslateLanguageId>> table) {
        langEnumFromStringDict_ = std::move(table);
    }
    void setLangIndexDict(QHash<TranslateLanguageId, qsizetype> table) { langIndexDict_ = std::move(table); }

    // The code of an id; a null text when the table lacks the id.
    QString languageStringFromEnum(TranslateLanguageId language) const;
    // The id of a code; 0 (automatic detection) when the code is unknown or codes are shared.
    TranslateLanguageId languageEnumFromString(const QString& code) const;
    // The id's position in `languages`; 0 when the table lacks it.
    qsizetype indexForLanguage(TranslateLanguageId language) const;

    // The name under which settings store the engine choice.
    virtual QString identifier() const;
    virtual QString name() const;
    // The service's public translation web page.
    virtual QString link() const;
    // A new table of the engine's languages in its list order.
    virtual LanguageTable supportLanguagesDictionary() const;

    virtual void translate(const QString& text, TranslateLanguageId from, TranslateLanguageId to,
                           Completion completion);
    // Into the language of a code of the selection-translation target list (list kind 3 of the settings
    // store), which is the same in every interface language.
    virtual void translate(const QString& text, const QString& toLanguageCode, Completion completion);
    virtual void detect(const QString& text, DetectCompletion completion);
    virtual void audio(const QString& text, TranslateLanguageId from, AudioCompletion completion);
    virtual void ocr(const QImage& image, TranslateLanguageId from, TranslateLanguageId to,
                     OcrCompletion completion);
    virtual void ocrAndTranslate(const QImage& image, TranslateLanguageId from, TranslateLanguageId to,
                                 OcrStep ocrSuccess, OcrAndTranslateCompletion completion);

  protected:
    Translate() = default;

    static TranslateError parameterError(const QString& message) {
        return TranslateError::errorWithType(TranslateErrorKindParameter, message);
    }
    static TranslateError notImplementedError() {
        return TranslateError::errorWithType(TranslateErrorKindNotImplemented);
    }

    // Recognise, then translate the recognised text with this engine. `handBack` may answer from the
    // recognition itself: it returns the translation to hand back directly, or nothing to translate.
    using DirectOutput = std::function<std::shared_ptr<TranslateResult>(const OCRResult& recognised)>;
    void ocrThenTranslate(const QImage& image, TranslateLanguageId from, TranslateLanguageId to,
                          OcrStep ocrSuccess, OcrAndTranslateCompletion completion,
                          DirectOutput handBack = {});

  private:
    mutable std::optional<LanguageTable> langDict_;
    mutable std::optional<QList<TranslateLanguageId>> languages_;
    mutable std::optional<QHash<TranslateLanguageId, QString>> langStringFromEnumDict_;
    mutable std::optional<QHash<QString, TranslateLanguageId>> langEnumFromStringDict_;
    mutable std::optional<QHash<TranslateLanguageId, qsizetype>> langIndexDict_;
};

}  // namespace sorvel
