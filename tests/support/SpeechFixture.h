#pragma once

#include <QByteArray>
#include <QString>

namespace sorvel::test {

// Real speech for recogniser tests: espeak-ng says the phrase and sox turns it into 16 kHz mono signed 16-bit
// little-endian PCM. Empty when either tool is missing or fails. espeak-ng speaks a little slower than its
// default (130 words a minute), which the on-device model follows far better.
QByteArray spokenPcm16k(const QString& phrase, int wordsPerMinute = 130);

}  // namespace sorvel::test
