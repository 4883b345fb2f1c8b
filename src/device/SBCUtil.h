#pragma once

#include "platform/SharedInstance.h"

#include <QByteArray>

#include <array>
#include <memory>
#include <optional>

struct sbc_struct;

namespace sorvel {

// The SBC front of both device links: turns the mouse's 32-byte SBC frames (16 kHz, mono, 16 blocks, 8
// subbands, bitpool 12) into 16-bit little-endian PCM with libsbc. There is one decoder state for the
// process, so the synthesis filter runs on from one notification to the next; main thread only.
class SBCUtil {
  public:
    static constexpr int FrameSize = 32;
    static constexpr int ScratchSize = 3840;

    static SBCUtil* shareInstance();
    ~SBCUtil();

    // Decodes every whole 32-byte frame of `sbc` from its start and ignores a trailing part shorter than a
    // frame. Nothing when the input is empty or any frame fails to decode (bad sync byte or header, a frame
    // longer than 32 bytes, a bad CRC): PCM of the frames before it is dropped too. 1 to 31 bytes give empty
    // PCM.
    std::optional<QByteArray> sbc2PCM(const QByteArray& sbc);

  private:
    friend class SharedInstance<SBCUtil>;
    SBCUtil();

    std::unique_ptr<sbc_struct> decoder_;
    std::array<char, FrameSize> frame_{};
    std::array<char, ScratchSize> scratch_{};
};

}  // namespace sorvel
