#pragma once

#include <functional>

namespace sorvel {

// Left-button drags in other applications (a global event monitor for left-mouse-down and
// left-mouse-dragged); events over the program's own windows are not seen. Installed as a Seam.
class GlobalDragWatcher {
  public:
    virtual ~GlobalDragWatcher() = default;
    // Starts watching; a second start replaces the first, so at most one watch is installed.
    virtual void start(std::function<void()> onLeftDrag) = 0;
    virtual void stop() = 0;
};

}  // namespace sorvel
