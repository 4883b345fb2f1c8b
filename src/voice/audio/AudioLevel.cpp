/*
 * Computes the meter level of 16-bit PCM chunks and passes it on to the prompt window's volume
 * bar.
 */
#include "voice/audio/AudioLevel.h"

#include "voice/windows/KXSpeechViewShow.h"

#include <QtEndian>

#include <cmath>

namespace sorvel {

int audioLevelOf(const QByteArray& chunk) {
    if (chunk.isEmpty()) {
        return 0;
    }
    const auto* bytes = reinterpret_cast<const uchar*>(chunk.constData());
    // An odd trailing byte is skipped, but the mean below divides by the byte count, not the
    // sample count: samples of ±2000 over 1280 bytes give 640·4,000,000 / 1280 = 2,000,000, log10
    // 6.3, level 63.
    const qsizetype samples = chunk.size() / 2;
    quint64 sum = 0;
    for (qsizetype i = 0; i < samples; ++i) {
        const qint32 sample = qFromLittleEndian<qint16>(bytes + 2 * i);
        // The square fits in qint32, since at most 32768² = 2^30, and the running sum is 64-bit so
        // a whole chunk cannot overflow it.
        sum += static_cast<quint32>(sample * sample);
    }
    // Returning early avoids log10(0), which is minus infinity.
    if (sum == 0) {
        return 0;
    }
    const double quotient = static_cast<double>(sum) / static_cast<double>(chunk.size());
    return static_cast<int>(10.0 * std::log10(quotient));
}

int meterAudioLevel(const QByteArray& chunk) {
    if (chunk.isEmpty()) {
        return 0;
    }
    const int level = audioLevelOf(chunk);
    KXSpeechViewShow::sharedKXSpeechViewShow()->changeVolumeLevel(level);
    return level;
}

}  // namespace sorvel
