/*
 * Implements VoiceDeviceServices by forwarding each call to the shared device managers and the
 * voice-command matcher, with no state of its own.
 */
#include "voice/keyflow/LinkedVoiceDeviceServices.h"

#include "device/BluetoothManager.h"
#include "device/DeviceConfigManger.h"
#include "device/MKeyManager.h"
#include "device/UsbManager.h"
#include "platform/Log.h"
#include "voice/commands/SearchCmdManager.h"

namespace sorvel {

// Each getter asks the manager again on every call; nothing is cached here.
qint64 LinkedVoiceDeviceServices::mKeyShort() {
    return MKeyManager::sharedMKeyManager()->mKeyShort();
}
qint64 LinkedVoiceDeviceServices::mKeyLong() {
    return MKeyManager::sharedMKeyManager()->mKeyLong();
}
QString LinkedVoiceDeviceServices::mKeyOpenUrl() {
    return MKeyManager::sharedMKeyManager()->openUrl();
}
bool LinkedVoiceDeviceServices::isKeyShortClick() {
    return DeviceConfigManger::isKeyShortClick();
}

void LinkedVoiceDeviceServices::clearBluetoothPcmCallBack() {
    // Passes an empty callback object in place of the link's current one.
    BluetoothManager::sharedBluetoothManager()->setPcmCallBack({});
}

// The receiver types Ctrl+V: Control (0x01) takes the place of the GUI modifier, since GUI+V does not paste
// on Linux desktops.
void LinkedVoiceDeviceServices::usbTypePaste() {
    constexpr quint8 kControlModifier = 0x01;
    UsbManager::sharedUsbManager()->hidRequestWriteCmd(kControlModifier);
}

void LinkedVoiceDeviceServices::requestMatchingCmd(const QString& text) {
    SearchCmdManager::sharedSearchCmdManager()->requestMatchingCmd(text);
}

}  // namespace sorvel
