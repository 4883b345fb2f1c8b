/*
 * Reads the device-information reply's fields from their fixed bytes; a report of 10 to 15 bytes
 * gives every field but the serial.
 */
#include "device/DeviceInfoReply.h"

#include "device/MouseReport.h"

namespace sorvel {

std::optional<DeviceInfoReply> DeviceInfoReply::read(const QByteArray& report) {
    if (report.size() < MinSize) {
        return std::nullopt;
    }
    const auto byte = [&report](int i) { return static_cast<quint8>(report[i]); };
    DeviceInfoReply reply;
    reply.connectedByte = byte(1);
    reply.battery = byte(3);
    reply.dpiCode = byte(4);
    reply.lighting = byte(6);
    reply.sensorType = byte(7) & 0x0F;
    reply.firmwareVersion = byte(8);
    // For example, byte 7 = 0x53 with byte 9 = 0x20 gives sensor 3 and one-byte model 0x25; byte 6
    // = 9 with byte 9 = 1 gives two-byte model 265.
    reply.oneByteModel = (byte(9) & 0xF0) | (byte(7) >> 4);
    reply.twoByteModel = byte(6) + 256 * byte(9);
    if (report.size() >= SizeWithSerial) {
        reply.serial = MouseReport::getSN(report.mid(10, 6));
    }
    return reply;
}

}  // namespace sorvel
