#pragma once

#include <QByteArray>

namespace sorvel {

// The level meter's value of a PCM chunk (signed 16-bit little-endian samples): 10·log10 of the sum of the
// squared samples divided by the chunk's length in bytes, truncated toward zero; 0 for silence or no chunk.
// Speech at a moderate volume (samples around ±2000) gives about 63.
int audioLevelOf(const QByteArray& chunk);

// The level of a chunk, handed to the prompt window's volume bar as well; 0 and nothing shown for no chunk.
int meterAudioLevel(const QByteArray& chunk);

}  // namespace sorvel
