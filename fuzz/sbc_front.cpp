// Fuzzes the SBC front with arbitrary frame runs, as the mouse and the USB receiver hand them over.
#include "FuzzSupport.h"
#include "device/SBCUtil.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sorvel::fuzz::setUpEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray sbc(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto pcm = sorvel::SBCUtil::shareInstance()->sbc2PCM(sbc)) {
        // Every whole frame of the mouse gives at most 128 stereo samples' worth of bytes.
        if (pcm->size() > (sbc.size() / 32) * 512) {
            __builtin_trap();
        }
    }
    return 0;
}
