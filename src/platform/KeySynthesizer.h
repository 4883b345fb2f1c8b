#pragma once

namespace sorvel {

// Keys that the program types into the focused window.
enum class SynthKey { V, Return, BackSpace, Tab };

// Modifier keys held around a synthesised key; combine with |.
enum SynthModifier : int {
    SynthModifierNone = 0,
    SynthModifierControl = 1 << 0,
    SynthModifierAlt = 1 << 1,
    SynthModifierShift = 1 << 2,
};

// Synthesised keyboard input into the window that has the focus. Every key that goes down also comes up
// again: a key left down would stick and repeat in the user's window.
class KeySynthesizer {
  public:
    virtual ~KeySynthesizer() = default;

    // Whether synthesised keys can be delivered at all (the process is "trusted" to type).
    virtual bool isAvailable() = 0;
    // Presses the modifiers, presses and releases `key`, then releases the modifiers in reverse order.
    // False when nothing could be sent.
    virtual bool tap(SynthKey key, int modifiers) = 0;
};

}  // namespace sorvel
