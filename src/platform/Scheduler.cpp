/*
 * Implements Timer over the installed Scheduler, keeping the handle of at most one pending call,
 * with 0 meaning none.
 */
#include "platform/Scheduler.h"

#include "platform/Seam.h"

namespace sorvel {

void Timer::start(qint64 delayMs, std::function<void()> callback, bool repeating) {
    stop();
    handle_ = Seam<Scheduler>::get().schedule(delayMs, std::move(callback), repeating);
}

void Timer::stop() {
    if (handle_ != 0) {
        // tryGet lets stop run, even from the destructor, after the Scheduler seam has been
        // uninstalled.
        if (Scheduler* scheduler = Seam<Scheduler>::tryGet()) {
            scheduler->cancel(handle_);
        }
        handle_ = 0;
    }
}

bool Timer::isActive() const {
    Scheduler* scheduler = Seam<Scheduler>::tryGet();
    return handle_ != 0 && scheduler && scheduler->isActive(handle_);
}

}  // namespace sorvel
