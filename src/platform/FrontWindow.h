#pragma once

#include <QtGlobal>

#include <optional>

namespace sorvel {

// A top-level window of the desktop, as the window system names it; only meaningful to the backend that gave
// it.
using FrontWindowId = quint64;

// The window in which the user works: read before the program puts a window of its own in front, so that the
// user can be handed back to it afterwards.
class FrontWindow {
  public:
    virtual ~FrontWindow() = default;

    // The active top-level window of another program; none when no window is active or the active one is
    // this program's own.
    virtual std::optional<FrontWindowId> current() = 0;
    // Whether the window still exists.
    virtual bool isAlive(FrontWindowId window) = 0;
    // Brings the window forward with the keyboard focus. False when the window system refused.
    virtual bool activate(FrontWindowId window) = 0;
};

}  // namespace sorvel
