#pragma once

#include "platform/Scheduler.h"

#include <map>

namespace sorvel::test {

// Virtual time: nothing fires until the test advances the clock; then every due callback runs in order of
// its due time (and of scheduling, for equal times), on the calling thread.
class VirtualScheduler : public Scheduler {
  public:
    explicit VirtualScheduler(QDateTime start = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)));

    Handle schedule(qint64 delayMs, std::function<void()> callback, bool repeating) override;
    void cancel(Handle handle) override;
    bool isActive(Handle handle) const override;
    qint64 monotonicMs() const override { return nowMs_; }
    QDateTime now() const override { return start_.addMSecs(nowMs_); }

    // Moves the clock forward by `ms`, running every callback that falls due on the way.
    void advance(qint64 ms);
    // Runs what is due now without moving the clock.
    void runDue() { advance(0); }
    int pendingCount() const { return static_cast<int>(timers_.size()); }

  private:
    struct Entry {
        qint64 dueMs;
        qint64 intervalMs;
        bool repeating;
        std::function<void()> callback;
    };
    QDateTime start_;
    qint64 nowMs_ = 0;
    Handle nextHandle_ = 1;
    std::map<Handle, Entry> timers_;
};

}  // namespace sorvel::test
