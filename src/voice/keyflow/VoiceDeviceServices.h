#pragma once

#include <QString>
#include <QtGlobal>

namespace sorvel {

// What voice input needs of the mouse link and its settings: the M key's functions, the model's short-click
// flag, the Bluetooth audio callback, the receiver's typed paste, and the voice-command matcher. The program
// installs the implementation that forwards to the device link and the command matcher; while none is
// installed, the M key has no function, nothing is typed by the receiver and no command is matched.
class VoiceDeviceServices {
  public:
    virtual ~VoiceDeviceServices() = default;

    virtual qint64 mKeyShort() = 0;                // MKeyManager mKeyShort
    virtual qint64 mKeyLong() = 0;                 // MKeyManager mKeyLong
    virtual QString mKeyOpenUrl() = 0;             // MKeyManager openUrl
    virtual bool isKeyShortClick() = 0;            // DeviceConfigManger isKeyShortClick
    virtual void clearBluetoothPcmCallBack() = 0;  // BluetoothManager setPcmCallBack(none)
    virtual void usbTypePaste() = 0;  // UsbManager hidRequestWriteCmd 8 (Ctrl+V typed by the receiver)
    virtual void requestMatchingCmd(const QString& text) = 0;  // SearchCmdManager requestMatchingCmd
};

}  // namespace sorvel
