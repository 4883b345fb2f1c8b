#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sorvel {

// Hexadecimal-text and byte-order converters from which the firmware-update packets are assembled.
class OVKConvert {
  public:
    // Drops every "0x"/"0X", cuts the rest into digit pairs and joins them in reverse order ("0x0241" ->
    // "4102"); an odd last digit is dropped.
    static QString convertHexEndianToEndian(const QString& hex);
    // Nothing for a text of 2 characters or fewer; otherwise "0x"/"0X" removed and each digit pair one byte.
    static QByteArray prexHexStrToData(const QString& hex);
    // Upper-case digits without prefix or leading zeros (at most the 9 lowest); one digit gets a leading "0".
    static QString noPrexHexStrFromDecimal(qint64 value);
    // `pad` repeated (length - text length) times in front of a shorter text.
    static QString addString(const QString& pad, int length, const QString& text);
    static QString noPrexHexStrFromData(const QByteArray& data);
    static QString prexHexStrFromData(const QByteArray& data);
    static std::optional<quint64> decimalFromHexStr(const std::optional<QString>& hex);
    static quint64 decimalFromData(const QByteArray& data);
    // Spaces removed, then each digit pair one byte; a last single digit is ignored.
    static QByteArray noPrexHexStrToData(const QString& hex);
    static QByteArray dataForDecimal(qint64 value);
    // The group of `size` bytes at `location`, reversed for sizes 2 and 4, as it is for 1, nothing otherwise.
    static QByteArray littleEndianDataFrom(const QByteArray& data, int location, int size);
    // Each 4-byte group reversed; a shorter last group by the rule above.
    static QByteArray littleEndianDataFrom(const QByteArray& data);

    // A number as `digits` hex digits in little-endian byte order, as bytes (the packets' address and length
    // fields).
    static QByteArray littleEndianBytes(quint32 value, int digits);
};

}  // namespace sorvel
