#pragma once

#include "translate/engines/BasicTranslate.h"
#include "translate/engines/YoudaoTranslate.h"

#include <memory>

namespace sorvel {

// The Google engine, with a domestic-site variant (`isCN`) that changes only its identity. Its service
// requests are not made by this program: its operations check their input and answer with the kind 4
// error; text recognition is the Youdao engine's, which it makes on first use and keeps.
class GoogleTranslate : public BasicTranslate {
  public:
    static constexpr const char* kWebPageKey = "google/web_page";
    static constexpr const char* kDomesticWebPageKey = "google_cn/web_page";

    bool isCN() const { return isCN_; }
    void setIsCN(bool domestic) { isCN_ = domestic; }
    YoudaoTranslate& youdao();
    void setYoudao(std::unique_ptr<YoudaoTranslate> engine) { youdao_ = std::move(engine); }

    QString identifier() const override;
    QString name() const override;
    QString link() const override;
    LanguageTable supportLanguagesDictionary() const override;

    // Passes the image, the ids and the completion to the Youdao engine's recognition.
    void ocr(const QImage& image, TranslateLanguageId from, TranslateLanguageId to,
             OcrCompletion completion) override;

  private:
    bool isCN_ = false;
    std::unique_ptr<YoudaoTranslate> youdao_;
};

}  // namespace sorvel
