#pragma once

#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QFile>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace sorvel::test {

// Fixtures of tests/data/device, made by make-sbc-fixtures.sh with sox, espeak-ng, sbcenc and sbcdec; empty
// when the file cannot be read.
inline QByteArray deviceFixture(const QString& name) {
    QFile file(dataPath("device/" + name));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// The samples of 16-bit little-endian PCM.
inline QVector<qint16> samplesOf(const QByteArray& pcm) {
    QVector<qint16> samples(pcm.size() / 2);
    for (int i = 0; i < samples.size(); ++i) {
        const auto lo = static_cast<quint8>(pcm[2 * i]);
        const auto hi = static_cast<quint8>(pcm[2 * i + 1]);
        samples[i] = static_cast<qint16>(lo | (hi << 8));
    }
    return samples;
}

// Signal-to-noise ratio in dB of `decoded` against `source`, with `decoded` shifted back by `delay` samples.
inline double snrDb(const QVector<qint16>& source, const QVector<qint16>& decoded, int delay) {
    double signal = 0;
    double noise = 0;
    for (int i = 0; i + delay < decoded.size() && i < source.size(); ++i) {
        const double s = source[i];
        const double d = decoded[i + delay];
        signal += s * s;
        noise += (s - d) * (s - d);
    }
    return 10.0 * std::log10(signal / std::max(noise, 1.0));
}

}  // namespace sorvel::test
