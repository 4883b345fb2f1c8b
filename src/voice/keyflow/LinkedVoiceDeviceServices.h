#pragma once

#include "voice/keyflow/VoiceDeviceServices.h"

namespace sorvel {

// The program's device services for voice input: the M-key settings, the model configuration, the Bluetooth
// link and the voice-command matcher.
class LinkedVoiceDeviceServices : public VoiceDeviceServices {
  public:
    qint64 mKeyShort() override;
    qint64 mKeyLong() override;
    QString mKeyOpenUrl() override;
    bool isKeyShortClick() override;
    void clearBluetoothPcmCallBack() override;
    void usbTypePaste() override;
    void requestMatchingCmd(const QString& text) override;
};

}  // namespace sorvel
