/*
 * Builds the address and headers of the Microsoft translator request from ServiceSettings and the
 * older KXLanguageManager store, choosing the source from the store's speech language and the
 * target from the scene or the store.
 */
#include "translate/engines/KXMicrosoftTransNetScene.h"

#include "foundation/KXLanguageManager.h"
#include "platform/ServiceSettings.h"

namespace sorvel {

QString KXMicrosoftTransNetScene::sourceCodeOfSpeechCode(const QString& speechCode) {
    // Any other speech code maps to an empty text, which leaves "from=" empty in the address.
    if (speechCode == QLatin1String("zh_cn")) {
        return QStringLiteral("zh-CN");
    }
    if (speechCode == QLatin1String("cantonese") || speechCode == QLatin1String("zh-HK")) {
        return QStringLiteral("yue");
    }
    return {};
}

QString KXMicrosoftTransNetScene::requestURL() const {
    KXLanguageManager* store = KXLanguageManager::sharedKXLanguageManager();
    const QString from = sourceCodeOfSpeechCode(store->readAudioLanguageCode());
    // Example: with assignLanguageCode_ "en" and speech code "zh_cn", the address ends
    // "/translate?api-version=3.0&from=zh-CN&to=en".
    const QString to = assignLanguageCode_.isEmpty() ? store->readToLanguageCode() : assignLanguageCode_;
    return baseAddress(kBaseUrlKey) + "/translate?api-version=3.0" + "&from=" + from + "&to=" + to;
}

QMap<QString, QString> KXMicrosoftTransNetScene::requestHeader() const {
    const ServiceSettings& settings = ServiceSettings::shared();
    // Every header value is read from the settings at the moment the headers are built.
    return {{"Content-Type", "application/json"},
            {"Ocp-Apim-Subscription-Key", settings.value(kSubscriptionKey)},
            {"X-ClientTraceId", settings.value(kTraceIdKey)},
            {"Host", settings.value(kHostKey)}};
}

}  // namespace sorvel
