/*
 * Builds the standard 44-byte PCM WAV header field by field, with every number in little-endian
 * order.
 */
#include "voice/audio/WavHeader.h"

#include <QtEndian>

namespace sorvel {
namespace {
void put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}
void put16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}
}  // namespace

QByteArray pcmWavHeader(quint32 dataBytes, quint32 sampleRate, quint16 channels) {
    constexpr quint16 kBitsPerSample = 16;
    const quint16 blockAlign = channels * kBitsPerSample / 8;
    QByteArray header;
    header.reserve(44);
    header.append("RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the data.
    put32(header, 36 + dataBytes);
    header.append("WAVE", 4);
    header.append("fmt ", 4);
    // The fmt chunk body is 16 bytes for plain PCM.
    put32(header, 16);
    put16(header, 1);  // PCM
    put16(header, channels);
    put32(header, sampleRate);
    // Byte rate: 16000 Hz mono gives blockAlign 2 and 32000 bytes per second.
    put32(header, sampleRate * blockAlign);
    put16(header, blockAlign);
    put16(header, kBitsPerSample);
    header.append("data", 4);
    put32(header, dataBytes);
    return header;
}

}  // namespace sorvel
