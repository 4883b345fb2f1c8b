/*
 * Creates monitors through one factory that only records the kind, mask and handler. start
 * installs a LocalEventFilter for every kind but Global and a GlobalInput monitor for every kind
 * but Local, and stop removes both. The GlobalInput seam is looked up at start and again at stop.
 */
#include "translate/events/MMEventMonitor.h"

#include "platform/Log.h"
#include "platform/Seam.h"
#include "translate/events/LocalEventFilter.h"

namespace sorvel {

std::unique_ptr<MMEventMonitor> MMEventMonitor::monitorWithType(unsigned type, quint64 mask,
                                                                Handler handler) {
    auto monitor = std::make_unique<MMEventMonitor>();
    monitor->type_ = type;
    monitor->mask_ = mask;
    monitor->handler_ = std::move(handler);
    return monitor;
}

std::unique_ptr<MMEventMonitor> MMEventMonitor::localMonitorWithEvent(quint64 mask, Handler handler) {
    return monitorWithType(Local, mask, std::move(handler));
}

std::unique_ptr<MMEventMonitor> MMEventMonitor::globalMonitorWithEvent(quint64 mask, Handler handler) {
    return monitorWithType(Global, mask, std::move(handler));
}

std::unique_ptr<MMEventMonitor> MMEventMonitor::bothMonitorWithEvent(quint64 mask, Handler handler) {
    return monitorWithType(Both, mask, std::move(handler));
}

// The local filter's callback captures this, so it is removed here before the fields go.
MMEventMonitor::~MMEventMonitor() {
    stop();
}

void MMEventMonitor::start() {
    stop();
    if (type_ != Global) {
        // The current handler at each event, so that a replaced handler takes effect at once.
        localMonitor_ = std::make_unique<LocalEventFilter>(mask_, [this](const InputEvent& event) {
            const Handler handler = handler_;  // the handler may replace itself or end this monitor
            if (handler)
                handler(event);
        });
    }
    if (type_ != Local) {
        GlobalInput* input = Seam<GlobalInput>::tryGet();
        // A missing seam or a 0 token leaves globalMonitor_ at 0, which stop reads as nothing
        // installed.
        globalMonitor_ = input ? input->addMonitor(mask_, handler_) : 0;
        if (globalMonitor_ == 0)
            KXLog("global event monitor not installed: the desktop's input cannot be watched");
    }
}

void MMEventMonitor::stop() {
    localMonitor_.reset();
    if (globalMonitor_ != 0) {
        if (GlobalInput* input = Seam<GlobalInput>::tryGet())
            input->removeMonitor(globalMonitor_);
        // Cleared even when the seam is gone by now, so a later stop or start never tries to
        // remove this token.
        globalMonitor_ = 0;
    }
}

}  // namespace sorvel
