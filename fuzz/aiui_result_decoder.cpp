// Feeds arbitrary bytes to the decoding of the AIUI service's result messages.
#include "voice/recognisers/AiuiResultDecoder.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString message =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const sorvel::AiuiMessage decoded = sorvel::decodeAiuiMessage(message);
    if (decoded.kind != sorvel::AiuiMessage::Kind::Result && !decoded.text.isEmpty()) {
        __builtin_trap();  // only results carry text
    }
    return 0;
}
