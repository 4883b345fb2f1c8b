#pragma once

#include "device/PressType.h"
#include "platform/Scheduler.h"
#include "voice/recognisers/AudioAsrSuperService.h"

#include <memory>

namespace sorvel {

template <class T>
class SharedInstance;
class SpeechParsingManager;

// Runs one recognition from the press of a voice key to the use of its text: chooses the recogniser by the
// speech language, checks what presses that did not come over Bluetooth need (the microphone only when the
// receiver sends no audio of its own), shows the recognised text window, records, and on the final text
// pastes the text or its translation, or runs it as a voice command, by the key that was released.
class AudioMonitorServiceManger : public AudioAsrSuperServiceDelegate {
  public:
    // How long after the final text a translation is pasted at the earliest.
    static constexpr qint64 kTranslationPasteDelayMs = 800;

    static AudioMonitorServiceManger* sharedAudioMonitorServiceManger();
    ~AudioMonitorServiceManger() override;

    void setPressType(PressType pressType) { pressType_ = pressType; }
    PressType pressType() const { return pressType_; }
    void setIsBluetooth(bool isBluetooth) { isBluetooth_ = isBluetooth; }
    bool isBluetooth() const { return isBluetooth_; }

    void beginAsr();
    void endAsr();

    void backAudioIdentificationText(const QString& text, AsrResultType type,
                                     AsrResultType finalApply) override;
    void backAudioIdentificationError(const QString& message) override;

    void startSppeechRecognitionAction();
    void beginTranslators();
    void dealWithAsrResultWithasrResultType(AsrResultType type);
    void postNotification();

    AudioAsrSuperService* asrService() const { return asrService_; }
    SpeechParsingManager* spManager();

  private:
    friend class SharedInstance<AudioMonitorServiceManger>;
    AudioMonitorServiceManger();

    // The voice function of the M key: mKeyLong for models with short clicks, else mKeyShort.
    qint64 mKeyVoiceFunction();
    bool wantsTranslation();
    void pasteRecognisedText();
    void pasteTranslationWhenReady();

    PressType pressType_ = 0;
    bool isBluetooth_ = false;
    AudioAsrSuperService* asrService_ = nullptr;
    std::weak_ptr<const void> asrServiceLifetime_;  // expired once asrService_ is gone
    // Counts recognitions, so that a translation of an earlier one never pastes into a later one.
    quint64 recognition_ = 0;
    qint64 finalTimeMs_ = 0;
    Timer translationPaste_;
};

}  // namespace sorvel
