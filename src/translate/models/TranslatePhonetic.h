#pragma once

#include <QString>

namespace sorvel {

// One pronunciation of a word: its label, its transcription and the address of its audio.
struct TranslatePhonetic {
    QString name;
    QString value;
    QString speakURL;
};

}  // namespace sorvel
