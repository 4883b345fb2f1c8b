// Feeds arbitrary bytes to the translation engines' reply decoding: the Baidu translation reply as the
// request reads it and the engine turns it into a result or an error, and the Microsoft translator reply as
// the request scene decodes it and the engine reads the report.
#include "../tests/fakes/FakeSystemLocale.h"
#include "FuzzSupport.h"
#include "foundation/KXHttpRequestManager.h"
#include "foundation/SceneReplyDecoder.h"
#include "translate/engines/MicrosoftTranslate.h"
#include "translate/engines/RequestFailure.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        sorvel::fuzz::setUpEnvironment();
        // Error texts of the scene decoding are looked up in the interface language.
        sorvel::Seam<sorvel::SystemLocale>::install(
            std::make_unique<sorvel::test::FakeSystemLocale>(QStringList{"en-US"}));
        return true;
    }();
    (void)ready;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const auto baidu = sorvel::KXHttpRequestManager::baiduTranslationOfReply(bytes);
    if (const auto* failure = std::get_if<sorvel::NetError>(&baidu)) {
        (void)sorvel::errorOfFailedRequest(*failure).localizedDescription();
    }

    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonValue reply = document.isArray()    ? QJsonValue(document.array())
                             : document.isObject() ? QJsonValue(document.object())
                                                   : QJsonValue(QJsonValue::Undefined);
    const auto report = sorvel::SceneReplyDecoder::decode(reply, {3, {}, {}, {}, {}});
    const auto [result, error] =
        sorvel::MicrosoftTranslate::outcomeOfReport("q", 0, 5, report.ok, report.payload);
    if (result == nullptr && !error) {
        __builtin_trap();  // every report must give a result or an error
    }
    return 0;
}
