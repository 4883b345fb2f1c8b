#include "fakes/VirtualScheduler.h"

namespace sorvel::test {

VirtualScheduler::VirtualScheduler(QDateTime start) : start_(std::move(start)) {}

Scheduler::Handle VirtualScheduler::schedule(qint64 delayMs, std::function<void()> callback, bool repeating) {
    const Handle handle = nextHandle_++;
    const qint64 interval = qMax<qint64>(0, delayMs);
    timers_.emplace(handle, Entry{nowMs_ + interval, interval, repeating, std::move(callback)});
    return handle;
}

void VirtualScheduler::cancel(Handle handle) {
    timers_.erase(handle);
}

bool VirtualScheduler::isActive(Handle handle) const {
    return timers_.count(handle) > 0;
}

void VirtualScheduler::advance(qint64 ms) {
    const qint64 target = nowMs_ + qMax<qint64>(0, ms);
    for (;;) {
        // The earliest due entry; handles grow with scheduling order, so ties go to the older one.
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.dueMs <= target &&
                (next == timers_.end() || it->second.dueMs < next->second.dueMs)) {
                next = it;
            }
        }
        if (next == timers_.end()) {
            break;
        }
        nowMs_ = next->second.dueMs;
        std::function<void()> callback = next->second.callback;
        if (next->second.repeating) {
            // A zero interval would fire forever within one advance: repeat no faster than every millisecond.
            next->second.dueMs += qMax<qint64>(1, next->second.intervalMs);
        } else {
            timers_.erase(next);
        }
        callback();
    }
    nowMs_ = target;
}

}  // namespace sorvel::test
