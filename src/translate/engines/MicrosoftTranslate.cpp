/*
 * Translates text with the Microsoft engine. It fills a KXMicrosoftTransNetScene with the target's
 * code and a JSON body, then has outcomeOfReport turn the request manager's report into a result
 * or an error. A report is a success flag and a payload: a NetError or a plain text on failure,
 * the translated string on success. outcomeOfReport is static and depends only on its arguments,
 * so the mapping can be exercised without a request.
 */
#include "translate/engines/MicrosoftTranslate.h"

#include "foundation/KXHttpRequestManager.h"
#include "platform/ServiceSettings.h"
#include "translate/engines/KXMicrosoftTransNetScene.h"
#include "translate/engines/RequestFailure.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sorvel {

QString MicrosoftTranslate::link() const {
    return ServiceSettings::shared().value(kWebPageKey);
}

LanguageTable MicrosoftTranslate::supportLanguagesDictionary() const {
    return engineLanguageTable(LanguageColumn::Microsoft);
}

QByteArray MicrosoftTranslate::requestBody(const QString& text) {
    // Example: the text "hi" becomes [{"Text":"hi"}], and Compact leaves out spaces and line
    // breaks.
    return QJsonDocument(QJsonArray{QJsonObject{{"Text", text}}}).toJson(QJsonDocument::Compact);
}

std::pair<std::shared_ptr<TranslateResult>, std::optional<TranslateError>>
MicrosoftTranslate::outcomeOfReport(const QString& text, TranslateLanguageId from, TranslateLanguageId to,
                                    bool ok, const QVariant& payload) {
    // The NetError case is tested first because a failed report may also carry plain text.
    if (!ok && payload.typeId() == qMetaTypeId<NetError>()) {
        return {nullptr, errorOfFailedRequest(payload.value<NetError>())};
    }
    if (!ok) {  // the client's own text: the network is known to be unreachable
        return {nullptr, TranslateError::errorWithType(TranslateErrorKindRequest, payload.toString())};
    }
    // A successful report whose payload is not a string counts as a reply of the wrong form.
    if (payload.typeId() != QMetaType::QString) {
        return {nullptr,
                TranslateError::errorWithType(TranslateErrorKindApi, "The reply holds no translation text")};
    }
    auto result = std::make_shared<TranslateResult>();
    result->text = text;
    result->normalResults = QStringList{payload.toString()};
    result->from = from;
    result->to = to;
    return {result, std::nullopt};
}

void MicrosoftTranslate::translate(const QString& text, TranslateLanguageId from, TranslateLanguageId to,
                                   Completion completion) {
    // The target code is set on the scene so the request does not fall back to the older store's
    // target.
    const std::optional<QString> toCode = targetCodeOrRefuse(text, to, completion);
    if (!toCode) {
        return;
    }
    auto scene = std::make_shared<KXMicrosoftTransNetScene>();
    scene->setAssignLanguageCode(*toCode);
    scene->setMyRequestBody(requestBody(text));
    KXHttpRequestManager::sharedKXHttpRequestManager()->httpRequestWithScene(
        scene, [text, from, to, completion](bool ok, const QVariant& payload) {
            auto [result, error] = outcomeOfReport(text, from, to, ok, payload);
            completion(std::move(result), std::move(error));
        });
}

}  // namespace sorvel
