#pragma once

#include "platform/PermissionProbe.h"

namespace sorvel {

// Linux asks for no consent: the microphone counts as authorised when an audio input device exists
// (restricted otherwise), and on-device speech recognition is always authorised.
class LinuxPermissionProbe : public PermissionProbe {
  public:
    int microphoneStatus() override;
    void requestMicrophoneAccess(std::function<void(bool granted)> completion) override;
    int speechRecognitionStatus() override { return kSpeechAuthorized; }
    void requestSpeechRecognitionAuthorization(std::function<void(int status)> completion) override;
};

}  // namespace sorvel
