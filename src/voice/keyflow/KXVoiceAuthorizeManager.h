#pragma once

#include <functional>

namespace sorvel {

template <class T>
class SharedInstance;

// Gate for voice input: a start runs only when what it needs is there: speech recognition, and for a start
// that hears the microphone a plugged-in microphone and the permission to use it. Missing permissions are
// asked for or explained in an alert, as is a missing microphone; the refused start is dropped.
class KXVoiceAuthorizeManager {
  public:
    static KXVoiceAuthorizeManager* sharedKXVoiceAuthorizeManager();

    // Checks both permissions (asking or alerting as needed), then runs `action` at once when both are
    // granted.
    void authorize(const std::function<void()>& action);
    // The gate of a voice start. One that hears the microphone needs a microphone plugged in (else the
    // no-microphone alert) and both permissions; one that hears audio the mouse sends itself needs only
    // speech recognition. Runs `action` at once when all it needs is there.
    void authorizeStart(bool hearsMicrophone, const std::function<void()>& action);

    void microphoneAuthorize();
    void speechRecognitionAuthorize();
    // Checks both permissions anew; true when both are granted.
    bool voicePermission();

    bool microPermission() const { return microPermission_; }
    bool spPermission() const { return spPermission_; }

    void TellMeYouDoNotHaveMicrophoneToUse();
    void TellMeYouDoNotHaveMicrophonePermission();
    void showNoAllowRecognization();
    void showSpeechRecognizerStatusRestrictedTips();

  private:
    friend class SharedInstance<KXVoiceAuthorizeManager>;
    KXVoiceAuthorizeManager() = default;

    void applySpeechStatus(int status);

    bool microPermission_ = false;
    bool spPermission_ = false;
};

}  // namespace sorvel
