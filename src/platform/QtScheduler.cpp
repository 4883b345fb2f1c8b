/*
 * Implements the Scheduler on Qt timers. Each call to schedule makes a heap QTimer and stores it
 * under a fresh handle counting up from 1, and a handle counts as active exactly while that table
 * holds it. A one-shot timer leaves the table when it fires, and a cancelled one leaves it on
 * cancel; both are deleted later by the event loop, while the destructor deletes any timer still
 * listed. The monotonic clock is a QElapsedTimer started at construction.
 */
#include "platform/QtScheduler.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace sorvel {

QtScheduler::QtScheduler() {
    clock_.start();
}

QtScheduler::~QtScheduler() {
    for (QTimer* timer : std::as_const(timers_)) {
        delete timer;
    }
}

Scheduler::Handle QtScheduler::schedule(qint64 delayMs, std::function<void()> callback, bool repeating) {
    // A QTimer fires on the thread it was created on, so scheduling from elsewhere would break the
    // promise that callbacks run on the main thread.
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    const Handle handle = nextHandle_++;
    auto* timer = new QTimer();
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeating);
    timer->setInterval(static_cast<int>(qMax<qint64>(0, delayMs)));
    QObject::connect(timer, &QTimer::timeout, timer,
                     [this, handle, repeating, callback = std::move(callback)] {
                         if (!repeating) {
                             // Forget the timer before calling, so the callback may schedule anew; delete it
                             // later.
                             if (QTimer* done = timers_.take(handle)) {
                                 done->deleteLater();
                             }
                         }
                         callback();
                     });
    timers_.insert(handle, timer);
    timer->start();
    return handle;
}

void QtScheduler::cancel(Handle handle) {
    if (QTimer* timer = timers_.take(handle)) {
        timer->stop();
        timer->deleteLater();
    }
}

bool QtScheduler::isActive(Handle handle) const {
    return timers_.contains(handle);
}

qint64 QtScheduler::monotonicMs() const {
    return clock_.elapsed();
}

QDateTime QtScheduler::now() const {
    return QDateTime::currentDateTime();
}

}  // namespace sorvel
