#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <functional>

namespace sorvel {

// Every delay, repeating timer and clock read of the program goes through this seam, so that tests can run
// the 0.5 s, 1 s, 55 s and 60 s rules on virtual time. Callbacks run on the main thread.
class Scheduler {
  public:
    using Handle = quint64;  // 0 is never a valid handle

    virtual ~Scheduler() = default;

    // Calls `callback` after `delayMs` (and then every `delayMs` when repeating) until cancelled.
    virtual Handle schedule(qint64 delayMs, std::function<void()> callback, bool repeating) = 0;
    virtual void cancel(Handle handle) = 0;
    virtual bool isActive(Handle handle) const = 0;

    // Milliseconds of a clock that never goes back.
    virtual qint64 monotonicMs() const = 0;
    // The wall clock, local time.
    virtual QDateTime now() const = 0;

    Handle after(qint64 delayMs, std::function<void()> callback) {
        return schedule(delayMs, std::move(callback), false);
    }
    Handle every(qint64 intervalMs, std::function<void()> callback) {
        return schedule(intervalMs, std::move(callback), true);
    }
};

// A timer owned by an object: restarting replaces the pending call, and destruction cancels it, so a
// callback never reaches an object that is gone. Uses the installed Scheduler.
class Timer {
  public:
    Timer() = default;
    ~Timer() { stop(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void start(qint64 delayMs, std::function<void()> callback, bool repeating = false);
    void stop();
    bool isActive() const;

  private:
    Scheduler::Handle handle_ = 0;
};

}  // namespace sorvel
