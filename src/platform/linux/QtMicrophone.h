#pragma once

#include "platform/Microphone.h"

namespace sorvel {

// The default audio input through Qt Multimedia (PulseAudio or PipeWire's PulseAudio service).
class QtMicrophone : public Microphone {
  public:
    bool hasInputDevice() const override;
    std::unique_ptr<MicrophoneInput> createInput() override;
};

}  // namespace sorvel
