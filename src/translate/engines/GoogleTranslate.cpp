/*
 * Gives the Google engine its identity: isCN_ switches the identifier, the name and the settings
 * key of the web page between the domestic and the global variant. Text recognition goes to a
 * Youdao engine that this engine owns.
 */
#include "translate/engines/GoogleTranslate.h"

#include "platform/ServiceSettings.h"

namespace sorvel {

YoudaoTranslate& GoogleTranslate::youdao() {
    // Built lazily, so an engine that never recognises never makes one; setYoudao can put another
    // in first.
    if (!youdao_) {
        youdao_ = std::make_unique<YoudaoTranslate>();
    }
    return *youdao_;
}

QString GoogleTranslate::identifier() const {
    return isCN_ ? QStringLiteral("google_cn") : QStringLiteral("google");
}

QString GoogleTranslate::name() const {
    return isCN_ ? QStringLiteral("谷歌翻译(国内)") : QStringLiteral("谷歌翻译");
}

QString GoogleTranslate::link() const {
    return ServiceSettings::shared().value(isCN_ ? kDomesticWebPageKey : kWebPageKey);
}

LanguageTable GoogleTranslate::supportLanguagesDictionary() const {
    return engineLanguageTable(LanguageColumn::Google);
}

void GoogleTranslate::ocr(const QImage& image, TranslateLanguageId from, TranslateLanguageId to,
                          OcrCompletion completion) {
    // Checked here as well, so an empty image is refused without building the Youdao engine.
    if (image.isNull()) {
        completion(nullptr, parameterError(kEmptyImage));
        return;
    }
    youdao().ocr(image, from, to, std::move(completion));
}

}  // namespace sorvel
