/*
 * Builds the 256-entry table once at compile time, then runs the boot loader's checksum over an
 * image byte by byte and logs the result as eight hex digits.
 */
#include "device/firmware/OVKBinFileCheck.h"

#include "platform/Log.h"

#include <array>

namespace sorvel {

namespace {

constexpr std::array<quint32, 256> makeTable() {
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 value = i;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1) != 0 ? (value >> 1) ^ 0xEDB88320U : value >> 1;
        }
        table[i] = value;
    }
    return table;
}

constexpr std::array<quint32, 256> kTable = makeTable();

}  // namespace

qint32 OVKBinFileCheck::crc32ForBinFile(const QByteArray& image) {
    qint32 c = 0;
    // Bytes 0 to 255 never enter the value.
    for (qsizetype i = 256; i < image.size(); ++i) {
        const auto b = static_cast<quint8>(image.at(i));
        // Division truncating toward zero, not an arithmetic shift: the two differ for a negative value.
        const qint32 q = c / 256;
        // The shift is done on the unsigned bit pattern, so bits pushed past bit 31 are simply
        // dropped.
        const quint32 shifted = static_cast<quint32>(c) << 8;
        c = static_cast<qint32>(kTable[static_cast<quint32>(q ^ b) & 0xFFU] ^ shifted);
    }
    const quint32 bits = static_cast<quint32>(c);
    KXLog("===== CRC code = <%1>====", QString::number(bits, 16).rightJustified(8, QLatin1Char('0')));
    return c;
}

}  // namespace sorvel
