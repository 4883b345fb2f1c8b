/*
 * Builds the USB receiver's command bytes. The type-V and lighting commands pick their layout from
 * the receiver class in the mouse record at the moment of the call; the others are fixed.
 */
#include "device/HidOrderService.h"

#include "device/MouseReport.h"
#include "foundation/KXUserInfoData.h"
#include "platform/Log.h"

namespace sorvel {
namespace {
using MouseReport::bytes;

qint64 receiverClass() {
    return KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->devieType();
}
}  // namespace

QByteArray HidOrderService::initDeviceInfo(bool isMorlix) {
    // The Morlix module is asked with the two bytes B5 2D; every other receiver gets the mouse's
    // own 0A 04 A0 00 00 request.
    return isMorlix ? bytes({0xB5, 0x2D}) : bytes({0x0A, 0x04, 0xA0, 0x00, 0x00});
}

QByteArray HidOrderService::getDpiNumOrder(int dpiCode) {
    return bytes({0x0A, 0x03, 0x22, static_cast<quint8>(dpiCode & 0xFF)});
}

QByteArray HidOrderService::getCmdAndVOrder(quint8 modifier) {
    switch (receiverClass()) {
        case 1:
        case 4:
        case 6: {
            const QByteArray order = bytes({0x0A, 0x04, 0xA1, modifier, 0x19});
            KXLog("发送的数据：%1", MouseReport::reportText(order));
            return order;
        }
        case 3:
        case 5:
            return bytes({0x0A, 0x04, 0x83, modifier, 0x19});
        default:
            // Classes other than 1, 3, 4, 5 and 6 get a form without the length byte: 0A A3, the
            // modifier, 19.
            return bytes({0x0A, 0xA3, modifier, 0x19});
    }
}

QByteArray HidOrderService::getEnterOrder() {
    return bytes({0x0A, 0x05, 0xA1, 0x00, 0x28, 0x03});
}

QByteArray HidOrderService::getDelOrder() {
    return bytes({0x0A, 0x05, 0xA1, 0x00, 0x2A, 0x03});
}

QByteArray HidOrderService::getSetURLState(int state) {
    return bytes({0x0A, 0x03, 0x23, static_cast<quint8>(state & 0xFF)});
}

QByteArray HidOrderService::hidRequestWriteLedOpen(bool on) {
    const quint8 state = on ? 1 : 0;
    switch (receiverClass()) {
        case 1:
        case 3:
        case 4:
        case 6:
            return bytes({0x0A, 0x03, 0x21, state});
        default:
            // Classes other than 1, 3, 4 and 6 use the short form 0A A1 plus the state, so class 5
            // falls in a different group here than for type-V.
            return bytes({0x0A, 0xA1, state});
    }
}

}  // namespace sorvel
