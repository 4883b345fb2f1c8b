#pragma once

#include <functional>

namespace sorvel {

// The system's consent for voice input: the microphone and speech recognition.
class PermissionProbe {
  public:
    // Microphone status codes.
    static constexpr int kMicNotDetermined = 0;
    static constexpr int kMicRestricted = 1;  // the system forbids any use of a microphone
    static constexpr int kMicDenied = 2;
    static constexpr int kMicAuthorized = 3;
    // Speech-recognition status codes.
    static constexpr int kSpeechNotDetermined = 0;
    static constexpr int kSpeechDenied = 1;
    static constexpr int kSpeechRestricted = 2;
    static constexpr int kSpeechAuthorized = 3;

    virtual ~PermissionProbe() = default;

    virtual int microphoneStatus() = 0;
    // Asks the user; `completion` may run on any thread.
    virtual void requestMicrophoneAccess(std::function<void(bool granted)> completion) = 0;

    virtual int speechRecognitionStatus() = 0;
    // Asks the user; `completion` receives the new status and may run on any thread.
    virtual void requestSpeechRecognitionAuthorization(std::function<void(int status)> completion) = 0;
};

}  // namespace sorvel
