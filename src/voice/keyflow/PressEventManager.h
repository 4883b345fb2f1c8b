#pragma once

#include "device/PressType.h"

namespace sorvel {

template <class T>
class SharedInstance;
class SpeechParsingManager;

// Turns the mouse's key codes into actions: remaps the codes of three models, guards the start of voice input
// against a running recognition and against presses less than 1 s apart, shows the speech prompt, hands start
// and stop to the voice pipeline, and carries out the M key's other functions.
class PressEventManager {
  public:
    // M-key function numbers.
    static constexpr qint64 kMKeyVoicePaste = 7;
    static constexpr qint64 kMKeyVoiceTranslate = 8;
    static constexpr qint64 kMKeyScreenCapture = 9;
    static constexpr qint64 kMKeyReturn = 11;
    static constexpr qint64 kMKeyDelete = 12;
    static constexpr qint64 kMKeyVoiceCommand = 16;
    static constexpr qint64 kMKeySearchHome = 17;
    static constexpr qint64 kMKeySwitchApp = 18;
    static constexpr qint64 kMKeyOpenUrl = 19;
    static constexpr const char* kSearchHomeUrl = "https://www.baidu.com/";
    static constexpr qint64 kMinStartIntervalMs = 1000;

    static PressEventManager* sharedPressEventManager();

    // Remaps and dispatches one key code (main thread).
    void pressEventHandle(PressType code);

    void setIsBluetooth(bool isBluetooth) { isBluetooth_ = isBluetooth; }
    bool isBluetooth() const { return isBluetooth_; }
    PressType pressType() const { return pressType_; }
    bool hadStart() const { return hadStart_; }
    double startTime() const { return startTime_; }

    void beginAsr();
    void endAsr();
    // The link (Bluetooth or the USB receiver) went away. When it carried the press of the running
    // recognition, whose release can no longer come, that recognition ends as the release would end it.
    void linkLost(bool bluetooth);
    void mKeyStart();
    void mKeyStop();
    void mKeyShort();
    void transAction();
    SpeechParsingManager* spe();

    static PressType remapForModel(PressType code, qint64 deviceNum);

  private:
    friend class SharedInstance<PressEventManager>;
    PressEventManager() = default;

    void runKeyFunction(qint64 function);
    void openAddress(const QString& address);

    bool isBluetooth_ = false;
    PressType pressType_ = 0;
    bool hadStart_ = false;
    double startTime_ = 0;
    // The press code and the link of the accepted start that hadStart_ stands for.
    PressType startedPress_ = 0;
    bool startedOverBluetooth_ = false;
};

}  // namespace sorvel
