#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace sorvel {

// The 44-byte RIFF/WAVE header of `dataBytes` bytes of 16-bit PCM.
QByteArray pcmWavHeader(quint32 dataBytes, quint32 sampleRate = 16000, quint16 channels = 1);

}  // namespace sorvel
