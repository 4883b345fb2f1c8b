#pragma once

#include "platform/Scheduler.h"

#include <functional>
#include <memory>

namespace sorvel {

class MMEventMonitor;

// Watches the desktop's left-button drags and reports a selection once the user has stopped dragging: the
// callback runs `kDelayMs` after the last drag, so a long drag asks once. A press alone reports nothing.
class SelectionGesture {
  public:
    static constexpr int kDelayMs = 500;

    SelectionGesture();
    ~SelectionGesture();
    SelectionGesture(const SelectionGesture&) = delete;
    SelectionGesture& operator=(const SelectionGesture&) = delete;

    // Starts watching (again), replacing an earlier watch; a report already pending still comes.
    void start(std::function<void()> onSelection);
    // Stops watching and drops a report still pending.
    void stop();
    // Whether the desktop's drags reach it: false when stopped or when the desktop's input cannot be watched.
    bool isWatching() const;

  private:
    void stopWatching();

    std::unique_ptr<MMEventMonitor> monitor_;
    Timer delay_;
};

}  // namespace sorvel
