// Feeds arbitrary service messages to the streaming dictation result parser.
#include "voice/recognisers/IFlyDictationProtocol.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString message =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const sorvel::IFlyDictationProtocol::Result result = sorvel::IFlyDictationProtocol::parseResult(message);
    (void)result;
    return 0;
}
