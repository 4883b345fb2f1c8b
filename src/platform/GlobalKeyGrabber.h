#pragma once

#include <functional>

namespace sorvel {

// Keys taken from the whole desktop: while one is grabbed, its presses and releases come to this program
// whichever window has the focus, and the focused application does not see them.
class GlobalKeyGrabber {
  public:
    // ControlQ: Q with Control held, whatever else is held with it (Shift, Alt, Super, Caps Lock, Num Lock).
    // Escape: Esc with any modifiers.
    enum class Key { ControlQ, Escape };
    enum class Phase { Down, Up };
    using Handler = std::function<void(Key key, Phase phase)>;

    virtual ~GlobalKeyGrabber() = default;
    // Where the grabbed keys go, on the main thread.
    virtual void setHandler(Handler handler) = 0;
    // False when the key cannot be taken (no display, or another program holds it already).
    virtual bool grab(Key key) = 0;
    // Gives the key back to the focused application; nothing happens when it was not grabbed.
    virtual void release(Key key) = 0;
    virtual bool isGrabbed(Key key) const = 0;
};

}  // namespace sorvel
