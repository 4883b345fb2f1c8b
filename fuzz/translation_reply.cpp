// Feeds arbitrary bytes to the translation engines' reply decoding: the Baidu translation reply as the
// request reads it and the engine turns it into a result or an error, and the Microsoft translator reply as
// the request scene decodes it and the engine reads the report.
#include "FuzzSupport.h"
#include "foundation/KXHttpRequestManager.h"
#include "foundation/SceneReplyDecoder.h"
#include "translate/engines/MicrosoftTranslate.h"
#include "translate/engines/RequestFailure.h"

#include <cstddef>
#include <cstdint>
#include <variant>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sorvel::fuzz::setUpEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const auto baidu = sorvel::KXHttpRequestManager::baiduTranslationOfReply(bytes);
    if (const auto* failure = std::get_if<sorvel::NetError>(&baidu)) {
        (void)sorvel::errorOfFailedRequest(*failure).localizedDescription();
    }

    const auto report =
        sorvel::SceneReplyDecoder::decode(sorvel::fuzz::replyValue(bytes), {3, {}, {}, {}, {}});
    const auto [result, error] =
        sorvel::MicrosoftTranslate::outcomeOfReport("q", 0, 5, report.ok, report.payload);
    if (result == nullptr && !error) {
        __builtin_trap();  // every report must give a result or an error
    }
    return 0;
}
