/*
 * Forwards the voice module's device requests to the shared device managers: the M key's short and
 * long codes and its open URL from MKeyManager, the short-click setting from DeviceConfigManger,
 * clearing the Bluetooth PCM callback, and command matching through SearchCmdManager. The USB
 * typed paste only writes a log line.
 */
#include "voice/LinkedVoiceDeviceServices.h"

#include "device/BluetoothManager.h"
#include "device/DeviceConfigManger.h"
#include "device/MKeyManager.h"
#include "platform/Log.h"
#include "voice/SearchCmdManager.h"

namespace sorvel {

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
    // An empty callback ({}) replaces whatever PCM handler the Bluetooth manager held.
    BluetoothManager::sharedBluetoothManager()->setPcmCallBack({});
}

// The USB receiver link is not part of the program yet: its typed Ctrl+V cannot be sent.
void LinkedVoiceDeviceServices::usbTypePaste() {
    KXLog("usb receiver link not available, no typed paste");
}

void LinkedVoiceDeviceServices::requestMatchingCmd(const QString& text) {
    SearchCmdManager::sharedSearchCmdManager()->requestMatchingCmd(text);
}

}  // namespace sorvel
