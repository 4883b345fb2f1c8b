#pragma once

#include "platform/Scheduler.h"

#include <QElapsedTimer>
#include <QHash>

class QTimer;

namespace sorvel {

// The real scheduler: Qt timers on the main thread and the system clocks.
class QtScheduler : public Scheduler {
  public:
    QtScheduler();
    ~QtScheduler() override;

    Handle schedule(qint64 delayMs, std::function<void()> callback, bool repeating) override;
    void cancel(Handle handle) override;
    bool isActive(Handle handle) const override;
    qint64 monotonicMs() const override;
    QDateTime now() const override;

  private:
    QHash<Handle, QTimer*> timers_;
    Handle nextHandle_ = 1;
    QElapsedTimer clock_;
};

}  // namespace sorvel
