#include "platform/InputMonitorList.h"

#include <vector>

namespace sorvel {

int InputMonitorList::add(quint64 mask, GlobalInput::Handler handler) {
    monitors_[++lastToken_] = Monitor{mask, std::move(handler)};
    return lastToken_;
}

void InputMonitorList::remove(int token) {
    monitors_.erase(token);
}

void InputMonitorList::deliver(const InputEvent& event) {
    std::vector<int> tokens;
    tokens.reserve(monitors_.size());
    for (const auto& entry : monitors_)
        tokens.push_back(entry.first);
    for (int token : tokens) {
        const auto it = monitors_.find(token);
        if (it == monitors_.end() || !inputEventMatches(it->second.mask, event.type))
            continue;
        // A copy: the handler may remove its own monitor, which would destroy the stored one while it runs.
        const GlobalInput::Handler handler = it->second.handler;
        if (handler)
            handler(event);
    }
}

quint64 InputMonitorList::combinedMask() const {
    quint64 mask = 0;
    for (const auto& entry : monitors_)
        mask |= entry.second.mask;
    return mask;
}

}  // namespace sorvel
