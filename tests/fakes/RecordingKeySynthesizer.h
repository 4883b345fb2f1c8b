#pragma once

#include "platform/KeySynthesizer.h"

#include <QString>
#include <QStringList>

namespace sorvel::test {

// Records what would be typed instead of typing it: one entry per key stroke, e.g. "Ctrl+V", "Alt+Tab",
// "Return". `available` plays the trust probe.
class RecordingKeySynthesizer : public KeySynthesizer {
  public:
    bool isAvailable() override {
        ++probeCount;
        return available;
    }
    bool tap(SynthKey key, int modifiers) override {
        if (!available)
            return false;
        QString stroke;
        if (modifiers & SynthModifierControl)
            stroke += "Ctrl+";
        if (modifiers & SynthModifierAlt)
            stroke += "Alt+";
        if (modifiers & SynthModifierShift)
            stroke += "Shift+";
        switch (key) {
            case SynthKey::V:
                stroke += "V";
                break;
            case SynthKey::Return:
                stroke += "Return";
                break;
            case SynthKey::BackSpace:
                stroke += "BackSpace";
                break;
            case SynthKey::Tab:
                stroke += "Tab";
                break;
        }
        strokes << stroke;
        return true;
    }

    bool available = true;
    int probeCount = 0;
    QStringList strokes;
};

}  // namespace sorvel::test
