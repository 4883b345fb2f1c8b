// Feeds arbitrary bytes to the decoders of outside replies: the request scenes' decoding by result type and
// the translation reply.
#include "FuzzSupport.h"
#include "foundation/KXHttpRequestManager.h"
#include "foundation/SceneReplyDecoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sorvel::fuzz::setUpEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    sorvel::KXHttpRequestManager::translationOfReply(bytes);
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonValue reply =
        document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    for (qint64 type = 0; type <= 5; ++type) {
        // The first byte picks the two-floor field, so both paths of type 2 are reached.
        const QString twoFloor = size > 0 && data[0] % 2 ? QStringLiteral("x") : QString();
        sorvel::SceneReplyDecoder::decode(reply, {type, "rc", "msg", "data", twoFloor});
        sorvel::SceneReplyDecoder::decode(reply, {type, {}, {}, "access_token", {}});
    }
    return 0;
}
