#pragma once

#include "device/PressType.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>

namespace sorvel::MouseReport {

// Report id of every command and of the device-information reply.
inline constexpr quint8 ReportId = 0x0A;
// Every SBC frame of the mouse takes exactly this many bytes of a report.
inline constexpr int SbcFrameSize = 32;
// Byte 5 of a key report carries the key code, so a key report has at least this many bytes.
inline constexpr int KeyReportMinSize = 6;

// A report made of the given bytes, in order. The command builders write their reports with it.
QByteArray bytes(std::initializer_list<quint8> values);

// The report text: lower-case hex, two digits per byte ("0a04a00000"). Prefix tests and logs use it.
QString reportText(const QByteArray& report);
// The two-digit lower-case hex text of one byte.
QString byteText(quint8 byte);

// Reads a byte's two hex digits as a decimal number up to the first letter: 0x21 gives 21, 0x1A gives 1,
// 0xA5 gives 0. The mouse writes key codes (and, on the USB link, lighting and version) this way.
int hexDigitsAsDecimal(quint8 byte);

// True for a Bluetooth audio notification: at least one whole SBC frame, starting with "9c31" or "9c33".
bool isBluetoothAudio(const QByteArray& report);

// What a key code does to the Bluetooth audio gate.
enum class AudioGateEffect { None, Start, Stop };

struct KeyCode {
    PressType code = PressCode::NoKey;
    AudioGateEffect gate = AudioGateEffect::None;
};

// Decodes byte 5 of a key report. A report shorter than 6 bytes, or a byte that names no key, gives no key.
KeyCode keyCodeOf(const QByteArray& report);

// The serial text of the six serial bytes (bytes 10 to 15 of a device-information reply): "kxwo", the hex of
// the first byte, "00" in place of the second, then the hex of the last four. Empty when fewer than six bytes
// are given.
QString getSN(const QByteArray& serialBytes);

}  // namespace sorvel::MouseReport
