/*
 * Converts between hexadecimal text and bytes. Packet fields are built by formatting a number as
 * hex text, padding it with zeros, reversing its digit pairs and parsing the pairs back into
 * bytes, as littleEndianBytes does.
 */
#include "device/firmware/OVKConvert.h"

#include "foundation/HexDigits.h"

#include <algorithm>

namespace sorvel {

namespace {

// Every occurrence is removed, not just a leading one, so "0x0X12" becomes "12".
QString withoutPrefixes(QString hex) {
    hex.remove(QStringLiteral("0x"));
    hex.remove(QStringLiteral("0X"));
    return hex;
}

QByteArray pairsToBytes(const QString& digits) {
    QByteArray bytes;
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
        const int high = hexDigitValue(digits.at(i));
        const int low = hexDigitValue(digits.at(i + 1));
        // A character that is not a hex digit gives a negative value, which is counted as 0.
        bytes.append(static_cast<char>(((high < 0 ? 0 : high) << 4) | (low < 0 ? 0 : low)));
    }
    return bytes;
}

}  // namespace

QString OVKConvert::convertHexEndianToEndian(const QString& hex) {
    const QString digits = withoutPrefixes(hex);
    QString reversed;
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
        // Prepending each pair reverses their order: "00001000" becomes "00100000".
        reversed.prepend(digits.mid(i, 2));
    }
    return reversed;
}

QByteArray OVKConvert::prexHexStrToData(const QString& hex) {
    // The size test looks at the text before the prefix is removed, so both "0x" and "12" give
    // nothing.
    if (hex.size() <= 2) {
        return {};
    }
    return pairsToBytes(withoutPrefixes(hex));
}

QString OVKConvert::noPrexHexStrFromDecimal(qint64 value) {
    // The cast to unsigned turns a negative value into its 16-digit two's-complement form before
    // the lowest 9 digits are kept.
    QString digits = QString::number(static_cast<quint64>(value), 16).toUpper();
    if (digits.size() > 9) {
        digits = digits.right(9);
    }
    return digits.size() == 1 ? QStringLiteral("0") + digits : digits;
}

QString OVKConvert::addString(const QString& pad, int length, const QString& text) {
    if (text.size() >= length) {
        return text;
    }
    return pad.repeated(length - text.size()) + text;
}

QString OVKConvert::noPrexHexStrFromData(const QByteArray& data) {
    return QString::fromLatin1(data.toHex());
}

QString OVKConvert::prexHexStrFromData(const QByteArray& data) {
    return QStringLiteral("0x") + noPrexHexStrFromData(data);
}

std::optional<quint64> OVKConvert::decimalFromHexStr(const std::optional<QString>& hex) {
    if (!hex) {
        return std::nullopt;
    }
    quint64 value = 0;
    // Parsing stops at the first character that is not a hex digit, so "0x1G" gives 1.
    const QString text = hex->startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) ? hex->mid(2) : *hex;
    for (QChar c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0) {
            break;
        }
        value = (value << 4) | static_cast<quint64>(digit);
    }
    return value;
}

quint64 OVKConvert::decimalFromData(const QByteArray& data) {
    return decimalFromHexStr(noPrexHexStrFromData(data)).value_or(0);
}

QByteArray OVKConvert::noPrexHexStrToData(const QString& hex) {
    QString digits = hex;
    digits.remove(QLatin1Char(' '));
    return pairsToBytes(digits);
}

QByteArray OVKConvert::dataForDecimal(qint64 value) {
    return noPrexHexStrToData(noPrexHexStrFromDecimal(value));
}

QByteArray OVKConvert::littleEndianDataFrom(const QByteArray& data, int location, int size) {
    // A group that would reach past the end of the data gives nothing.
    if (location < 0 || location + size > data.size()) {
        return {};
    }
    const QByteArray group = data.mid(location, size);
    if (size == 1) {
        return group;
    }
    if (size == 2 || size == 4) {
        QByteArray reversed = group;
        std::reverse(reversed.begin(), reversed.end());
        return reversed;
    }
    return {};
}

QByteArray OVKConvert::littleEndianDataFrom(const QByteArray& data) {
    QByteArray result;
    // The data is taken in groups of four bytes. Six bytes give the first four reversed and then
    // the last two reversed. A last group of 3 gives nothing, so 7 bytes yield 4.
    for (int location = 0; location < data.size(); location += 4) {
        result.append(
            littleEndianDataFrom(data, location, std::min<int>(4, static_cast<int>(data.size()) - location)));
    }
    return result;
}

QByteArray OVKConvert::littleEndianBytes(quint32 value, int digits) {
    // For 235 with 4 digits, the text is "EB", padded to "00EB" and reversed to "EB00", giving
    // bytes EB 00.
    const QString text = addString(QStringLiteral("0"), digits, noPrexHexStrFromDecimal(value));
    return prexHexStrToData(QStringLiteral("0x") + convertHexEndianToEndian(text));
}

}  // namespace sorvel
