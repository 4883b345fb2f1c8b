/*
 * Helpers that build, print and decode the mouse's HID reports: a byte-list builder, lower-case
 * hex text for whole reports and single bytes, a reading of a byte's hex digits as decimal, a test
 * for Bluetooth SBC audio, a key-code table lookup and the serial text. None of them keeps state.
 * keyCodeOf's table is a function-local constant, and getSN builds its text from byteText.
 */
#include "device/MouseReport.h"

#include <array>

namespace sorvel::MouseReport {

QByteArray bytes(std::initializer_list<quint8> values) {
    QByteArray result;
    // Reserving the element count first means the appends below never have to grow the array.
    result.reserve(static_cast<qsizetype>(values.size()));
    for (const quint8 value : values) {
        result.append(static_cast<char>(value));
    }
    return result;
}

QString reportText(const QByteArray& report) {
    return QString::fromLatin1(report.toHex());
}

QString byteText(quint8 byte) {
    // Field width 2 with '0' fill keeps small bytes two characters wide, so 0x0A gives "0a" and
    // not "a".
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
}

int hexDigitsAsDecimal(quint8 byte) {
    const int high = byte >> 4;
    const int low = byte & 0x0F;
    // A letter in the high digit ends the number before it starts. A letter in the low digit keeps
    // only the high digit. Results therefore lie in 0 to 99.
    if (high > 9) {
        return 0;
    }
    if (low > 9) {
        return high;
    }
    return high * 10 + low;
}

bool isBluetoothAudio(const QByteArray& report) {
    // A report shorter than one frame cannot hold audio, and this check also keeps the reads of
    // bytes 0 and 1 in range.
    if (report.size() < SbcFrameSize) {
        return false;
    }
    const auto sync = static_cast<quint8>(report[0]);
    const auto header = static_cast<quint8>(report[1]);
    return sync == 0x9C && (header == 0x31 || header == 0x33);
}

KeyCode keyCodeOf(const QByteArray& report) {
    struct Row {
        quint8 byte;
        PressType code;
        AudioGateEffect gate;
    };
    using enum AudioGateEffect;
    // In the order the mouse's table lists them; 0x42 is the one byte that does not spell its code.
    static constexpr std::array<Row, 16> rows{{
        {0x51, PressCode::Code51, Start},
        {0x52, PressCode::BringForward, Start},
        {0x42, PressCode::DialogKey, None},
        {0x54, PressCode::Code54, None},
        {0x21, PressCode::DictationDown, Start},
        {0x22, PressCode::DictationUp, Stop},
        {0x23, PressCode::CommandDown, Start},
        {0x24, PressCode::CommandUp, Stop},
        {0x25, PressCode::TranslationDown, Start},
        {0x26, PressCode::TranslationUp, Stop},
        {0x27, PressCode::MKeyDown, Start},
        {0x28, PressCode::MKeyUp, Stop},
        {0x31, PressCode::RecordDown, Start},
        {0x32, PressCode::RecordUp, Stop},
        {0x41, PressCode::SearchKey, None},
        {0x43, PressCode::MKeyShortPress, None},
    }};
    // Byte 5 is read below, so shorter reports stop here. A default KeyCode is NoKey with no gate
    // effect.
    if (report.size() < KeyReportMinSize) {
        return {};
    }
    const auto byte = static_cast<quint8>(report[5]);
    // Every byte in the table is distinct, so at most one row matches. For example, 0x27 gives
    // MKeyDown with Start, and 0x99 gives the default.
    for (const Row& row : rows) {
        if (row.byte == byte) {
            return {row.code, row.gate};
        }
    }
    return {};
}

QString getSN(const QByteArray& serialBytes) {
    if (serialBytes.size() < 6) {
        return {};
    }
    // Byte 1 is never read. For example, bytes 12 34 56 78 9a bc give "kxwo120056789abc".
    QString text =
        QStringLiteral("kxwo") + byteText(static_cast<quint8>(serialBytes[0])) + QStringLiteral("00");
    for (int i = 2; i < 6; ++i) {
        text += byteText(static_cast<quint8>(serialBytes[i]));
    }
    return text;
}

}  // namespace sorvel::MouseReport
