#pragma once

#include "platform/GlobalInput.h"

#include <map>

namespace sorvel {

// The installed monitors of a global input source and their delivery: tokens count up from 1 and are never
// reused, and a handler may add or remove monitors while an event is being delivered.
class InputMonitorList {
  public:
    int add(quint64 mask, GlobalInput::Handler handler);
    void remove(int token);

    // Hands `event` to every monitor whose mask selects it, in the order they were added. A monitor removed
    // by an earlier handler of the same event is skipped; one added meanwhile sees the next event only.
    void deliver(const InputEvent& event);

    bool isEmpty() const { return monitors_.empty(); }
    int count() const { return static_cast<int>(monitors_.size()); }
    // The kinds of events that at least one monitor watches.
    quint64 combinedMask() const;

  private:
    struct Monitor {
        quint64 mask = 0;
        GlobalInput::Handler handler;
    };
    std::map<int, Monitor> monitors_;
    int lastToken_ = 0;
};

}  // namespace sorvel
