#pragma once

#include "translate/engines/Translate.h"

namespace sorvel {

// What the engines of this program answer where they make no service request of their own: each operation
// checks its input, then answers at once with the kind 4 error; recognise-then-translate is the generic
// chain over the engine's own operations. An engine overrides only the operations it really provides.
class BasicTranslate : public Translate {
  public:
    using Translate::translate;
    void translate(const QString& text, TranslateLanguageId from, TranslateLanguageId to,
                   Completion completion) override;
    void detect(const QString& text, DetectCompletion completion) override;
    void audio(const QString& text, TranslateLanguageId from, AudioCompletion completion) override;
    void ocr(const QImage& image, TranslateLanguageId from, TranslateLanguageId to,
             OcrCompletion completion) override;
    void ocrAndTranslate(const QImage& image, TranslateLanguageId from, TranslateLanguageId to,
                         OcrStep ocrSuccess, OcrAndTranslateCompletion completion) override;

  protected:
    // The service code of the target for a translation of `text`, or nothing when the input is refused: an
    // empty text (kind 0) or a target that this engine's table lacks (kind 3), answered at once.
    std::optional<QString> targetCodeOrRefuse(const QString& text, TranslateLanguageId to,
                                              const Completion& completion) const;
};

}  // namespace sorvel
