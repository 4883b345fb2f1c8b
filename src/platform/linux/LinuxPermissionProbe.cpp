/*
 * Answers both requests with a grant at once: each completion, when given, is called before the
 * request returns.
 */
#include "platform/linux/LinuxPermissionProbe.h"

namespace sorvel {

void LinuxPermissionProbe::requestMicrophoneAccess(std::function<void(bool granted)> completion) {
    if (completion)
        completion(true);
}

void LinuxPermissionProbe::requestSpeechRecognitionAuthorization(std::function<void(int status)> completion) {
    if (completion)
        completion(kSpeechAuthorized);
}

}  // namespace sorvel
