/*
 * Translates text through the Baidu request of KXHttpRequestManager. Both entry points end in
 * send: the code-based one checks only for empty text, and the id-based one takes its target code
 * from this engine's table through targetCodeOrRefuse. send builds the result from the single
 * translated string and maps request failures through errorOfFailedRequest.
 */
#include "translate/engines/BaiduTranslate.h"

#include "foundation/KXHttpRequestManager.h"
#include "platform/Log.h"
#include "platform/ServiceSettings.h"
#include "translate/engines/RequestFailure.h"

namespace sorvel {

QString BaiduTranslate::link() const {
    return ServiceSettings::shared().value(kWebPageKey);
}

LanguageTable BaiduTranslate::supportLanguagesDictionary() const {
    return engineLanguageTable(LanguageColumn::Baidu);
}

void BaiduTranslate::translate(const QString& text, const QString& toLanguageCode, Completion completion) {
    if (text.isEmpty()) {
        completion(nullptr, parameterError(kEmptyTranslateText));
        return;
    }
    // Only a code is known here, so both ends of the result record automatic detection; the empty
    // operation text leaves the log lines without a prefix.
    send(text, toLanguageCode, kTranslateLanguageAuto, kTranslateLanguageAuto, QString(),
         std::move(completion));
}

void BaiduTranslate::translate(const QString& text, TranslateLanguageId from, TranslateLanguageId to,
                               Completion completion) {
    // When targetCodeOrRefuse returns nothing it has already answered the completion, so nothing
    // more is done.
    if (const std::optional<QString> toCode = targetCodeOrRefuse(text, to, completion)) {
        send(text, *toCode, from, to, QStringLiteral("translate(from, to) "), std::move(completion));
    }
}

void BaiduTranslate::send(const QString& text, const QString& toCode, TranslateLanguageId from,
                          TranslateLanguageId to, const QString& operation, Completion completion) {
    // Only the request's callbacks hold the completion; exactly one of them runs.
    KXHttpRequestManager::sharedKXHttpRequestManager()->httpBaiduTranslateRequestWithQ(
        text, QStringLiteral("auto"), toCode,
        [text, from, to, operation, completion](const QString& translated) {
            KXLog("%1划词翻译结果：%2", operation, translated);
            // The result keeps the caller's text and ids, not anything the service reports about
            // languages.
            auto result = std::make_shared<TranslateResult>();
            result->text = text;
            result->normalResults = QStringList{translated};
            result->from = from;
            result->to = to;
            completion(result, std::nullopt);
        },
        [operation, completion](const NetError& failure) {
            KXLog("%1文本翻译失败！%2", operation, failure.description());
            completion(nullptr, errorOfFailedRequest(failure));
        });
}

}  // namespace sorvel
