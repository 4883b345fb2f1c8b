#pragma once

#include "platform/PermissionProbe.h"

namespace sorvel {

// Linux desktops ask for no consent: the microphone and on-device speech recognition always count as
// authorised. Whether a microphone is plugged in is no permission; a start that hears the microphone asks
// the Microphone seam.
class LinuxPermissionProbe : public PermissionProbe {
  public:
    int microphoneStatus() override { return kMicAuthorized; }
    void requestMicrophoneAccess(std::function<void(bool granted)> completion) override;
    int speechRecognitionStatus() override { return kSpeechAuthorized; }
    void requestSpeechRecognitionAuthorization(std::function<void(int status)> completion) override;
};

}  // namespace sorvel
