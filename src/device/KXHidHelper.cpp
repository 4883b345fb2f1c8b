#include "device/KXHidHelper.h"

#include "device/MouseReport.h"
#include "platform/Log.h"

namespace sorvel {

namespace {

QByteArray bytes(std::initializer_list<quint8> values) {
    QByteArray result;
    result.reserve(static_cast<qsizetype>(values.size()));
    for (quint8 value : values) {
        result.append(static_cast<char>(value));
    }
    return result;
}

quint8 low8(int value) {
    return static_cast<quint8>(value & 0xFF);
}

}  // namespace

KXHidHelper* KXHidHelper::sharedManager() {
    return &SharedInstance<KXHidHelper>::get();
}

QByteArray KXHidHelper::sendGetBleInfo() const {
    const QByteArray command = bytes({0x0A, 0x04, 0xA0, 0x00, 0x00});
    KXLog("---- ↑ 发送获取鼠标数据:%1", MouseReport::reportText(command));
    return command;
}

QByteArray KXHidHelper::sendSetDpiNum(int dpiCode) const {
    const QByteArray command = bytes({0x0A, 0x03, 0x22, low8(dpiCode)});
    KXLog("---- ↑ 发送设置dpi:%1", MouseReport::reportText(command));
    return command;
}

QByteArray KXHidHelper::sendSetURLState(int state) const {
    const QByteArray command = bytes({0x0A, 0x03, 0x23, low8(state)});
    KXLog("---- ↑ 发送设置弹URL开关:%1", MouseReport::reportText(command));
    return command;
}

QByteArray KXHidHelper::sendEnter() const {
    return bytes({0x0A, 0x05, 0xA1, 0x00, 0x28, 0x03});
}

QByteArray KXHidHelper::sendDel() const {
    return bytes({0x0A, 0x05, 0xA1, 0x00, 0x2A, 0x03});
}

QByteArray KXHidHelper::sendControlV() const {
    const QByteArray command = bytes({0x0A, 0x05, 0xA1, 0x08, 0x19, 0x01});
    KXLog("---- ↑ 发送粘贴指令:%1", MouseReport::reportText(command));
    return command;
}

QByteArray KXHidHelper::sendSetLedState(int state) const {
    const QByteArray command = bytes({0x0F, 0x03, 0x21, low8(state)});
    KXLog("---- ↑ 发送设置led灯:%1", MouseReport::reportText(command));
    return command;
}

}  // namespace sorvel
