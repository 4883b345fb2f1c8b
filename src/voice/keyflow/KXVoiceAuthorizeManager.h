#pragma once

#include <functional>

namespace sorvel {

template <class T>
class SharedInstance;

// Gate for voice input: a start runs only when the microphone and speech-recognition permissions are both
// granted. Missing permissions are asked for or explained in an alert; the refused start is dropped.
class KXVoiceAuthorizeManager {
  public:
    static KXVoiceAuthorizeManager* sharedKXVoiceAuthorizeManager();

    // Checks both permissions (asking or alerting as needed), then runs `action` at once when both are
    // granted.
    void authorize(const std::function<void()>& action);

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
