#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sorvel {

// The fields of the mouse's device-information reply at their fixed byte positions. Both links read a reply
// with this class and then store the fields each in its own way (lighting and version differ between them).
class DeviceInfoReply {
  public:
    // Bytes 0 to 9 are needed for the fields and bytes 10 to 15 for the serial number.
    static constexpr int MinSize = 10;
    static constexpr int SizeWithSerial = 16;

    // Nothing for a report shorter than 10 bytes: its fields would lie past its end.
    static std::optional<DeviceInfoReply> read(const QByteArray& report);

    quint8 connectedByte = 0;    // byte 1, nonzero when the mouse is connected
    quint8 battery = 0;          // byte 3, percent
    quint8 dpiCode = 0;          // byte 4, in the encoding of the sensor type
    quint8 lighting = 0;         // byte 6, 0 meaning off
    int sensorType = 0;          // low nibble of byte 7
    quint8 firmwareVersion = 0;  // byte 8
    int oneByteModel = 0;        // high nibble of byte 9 joined with the high nibble of byte 7
    int twoByteModel = 0;        // byte 6 + 256 x byte 9
    QString serial;              // the serial text of bytes 10 to 15; empty for a reply shorter than 16 bytes

    bool hasSerial() const { return !serial.isEmpty(); }
    int modelNumber(bool twoByteForm) const { return twoByteForm ? twoByteModel : oneByteModel; }
};

}  // namespace sorvel
