/*
 * Builds the mouse commands that both links send and logs most of them as they are formed; the
 * caller decides which link carries the returned bytes.
 */
#include "device/KXHidHelper.h"

#include "device/HidOrderService.h"
#include "device/MouseReport.h"
#include "platform/Log.h"

namespace sorvel {

using MouseReport::bytes;

KXHidHelper* KXHidHelper::sharedManager() {
    return &SharedInstance<KXHidHelper>::get();
}

// The commands both links send alike take their bytes from the USB receiver's builders, which form them the
// same for every receiver class.
QByteArray KXHidHelper::sendGetBleInfo() const {
    // false selects the mouse's own request rather than the Morlix one, so Bluetooth and USB ask
    // the same way.
    const QByteArray command = HidOrderService::initDeviceInfo(false);
    KXLog("---- ↑ 发送获取鼠标数据:%1", MouseReport::reportText(command));
    return command;
}

QByteArray KXHidHelper::sendSetDpiNum(int dpiCode) const {
    const QByteArray command = HidOrderService::getDpiNumOrder(dpiCode);
    KXLog("---- ↑ 发送设置dpi:%1", MouseReport::reportText(command));
    return command;
}

QByteArray KXHidHelper::sendSetURLState(int state) const {
    const QByteArray command = HidOrderService::getSetURLState(state);
    KXLog("---- ↑ 发送设置弹URL开关:%1", MouseReport::reportText(command));
    return command;
}

QByteArray KXHidHelper::sendEnter() const {
    return HidOrderService::getEnterOrder();
}

QByteArray KXHidHelper::sendDel() const {
    return HidOrderService::getDelOrder();
}

QByteArray KXHidHelper::sendControlV() const {
    // Built here rather than by getCmdAndVOrder, whose layout changes with the receiver class;
    // this one is fixed: modifier 08, key 19 and a trailing 01.
    const QByteArray command = bytes({0x0A, 0x05, 0xA1, 0x08, 0x19, 0x01});
    KXLog("---- ↑ 发送粘贴指令:%1", MouseReport::reportText(command));
    return command;
}

QByteArray KXHidHelper::sendSetLedState(int state) const {
    // Uses report id 0x0F, where the other commands use 0x0A.
    const QByteArray command = bytes({0x0F, 0x03, 0x21, static_cast<quint8>(state & 0xFF)});
    KXLog("---- ↑ 发送设置led灯:%1", MouseReport::reportText(command));
    return command;
}

}  // namespace sorvel
