#include "platform/linux/LinuxPermissionProbe.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace sorvel {

int LinuxPermissionProbe::microphoneStatus() {
    return QMediaDevices::audioInputs().isEmpty() ? kMicRestricted : kMicAuthorized;
}

void LinuxPermissionProbe::requestMicrophoneAccess(std::function<void(bool granted)> completion) {
    if (completion)
        completion(microphoneStatus() == kMicAuthorized);
}

void LinuxPermissionProbe::requestSpeechRecognitionAuthorization(std::function<void(int status)> completion) {
    if (completion)
        completion(kSpeechAuthorized);
}

}  // namespace sorvel
