/*
 * Works out from both links how the mouse is connected right now, logs the mode and records it in
 * the mouse record.
 */
#include "device/KXMyUtils.h"

#include "device/BluetoothService.h"
#include "device/UsbManager.h"
#include "foundation/KXUserInfoData.h"
#include "platform/Log.h"

namespace sorvel {

qint64 KXMyUtils::getsTheConnectionModeOfTheCurrentDevice() {
    const bool bluetooth =
        SharedInstance<BluetoothService>::exists() && BluetoothService::sharedManager()->connected();
    const bool usb =
        SharedInstance<UsbManager>::exists() && UsbManager::sharedUsbManager()->hidDeviceConnected();
    qint64 mode = KXMouseInfoItem::kConnectedNone;
    if (bluetooth && usb) {
        mode = KXMouseInfoItem::kConnectedOverBoth;
        KXLog("当前连接模式：双模");
    } else if (bluetooth) {
        mode = KXMouseInfoItem::kConnectedOverBluetooth;
        KXLog("当前连接模式：蓝牙");
    } else if (usb) {
        mode = KXMouseInfoItem::kConnectedOverReceiver;
        KXLog("当前连接模式：2.4G");
    } else {
        KXLog("当前连接模式：未连接");
    }
    // The mode is written to the record on every call, so readers of the record see the latest
    // result, including 0 when both links are down.
    KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setDeviceConnectionMode(mode);
    return mode;
}

}  // namespace sorvel
