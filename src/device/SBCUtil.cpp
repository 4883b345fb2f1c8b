#include "device/SBCUtil.h"

#include <sbc/sbc.h>

#include <cstring>

namespace sorvel {

SBCUtil* SBCUtil::shareInstance() {
    return &SharedInstance<SBCUtil>::get();
}

SBCUtil::SBCUtil() : decoder_(std::make_unique<sbc_struct>()) {
    sbc_init(decoder_.get(), 0);
}

SBCUtil::~SBCUtil() {
    sbc_finish(decoder_.get());
}

std::optional<QByteArray> SBCUtil::sbc2PCM(const QByteArray& sbc) {
    if (sbc.isEmpty()) {
        return std::nullopt;
    }
    const qsizetype frames = sbc.size() / FrameSize;
    QByteArray pcm;
    // A frame of the mouse decodes to 128 samples.
    pcm.reserve(frames * 256);
    for (qsizetype k = 0; k < frames; ++k) {
        // The frame is copied out so that the decoder can never read past the 32 bytes it was given.
        std::memcpy(frame_.data(), sbc.constData() + k * FrameSize, FrameSize);
        size_t written = 0;
        const ssize_t used = sbc_decode(decoder_.get(), frame_.data(), frame_.size(), scratch_.data(),
                                        scratch_.size(), &written);
        if (used <= 0) {
            return std::nullopt;
        }
        pcm.append(scratch_.data(), static_cast<qsizetype>(written));
    }
    return pcm;
}

}  // namespace sorvel
