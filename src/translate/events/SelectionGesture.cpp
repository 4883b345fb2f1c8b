/*
 * Keeps one global left-button monitor and a delay timer, and each drag event hands the timer the
 * callback again; a press is in the mask but does nothing. stop cancels the timer before dropping
 * the monitor, while start drops only the monitor.
 */
#include "translate/events/SelectionGesture.h"

#include "translate/events/MMEventMonitor.h"

namespace sorvel {

SelectionGesture::SelectionGesture() = default;

SelectionGesture::~SelectionGesture() {
    stop();
}

void SelectionGesture::start(std::function<void()> onSelection) {
    stopWatching();
    constexpr quint64 mask =
        inputEventMask(InputEventType::LeftMouseDown) | inputEventMask(InputEventType::LeftMouseDragged);
    monitor_ = MMEventMonitor::globalMonitorWithEvent(
        mask, [this, onSelection = std::move(onSelection)](const InputEvent& event) {
            if (event.type == InputEventType::LeftMouseDragged) {
                delay_.start(kDelayMs, onSelection);
            }
        });
    monitor_->start();
}

void SelectionGesture::stop() {
    delay_.stop();
    stopWatching();
}

bool SelectionGesture::isWatching() const {
    // The token is 0 when there is no GlobalInput seam or the monitor was refused.
    return monitor_ && monitor_->globalMonitor() != 0;
}

void SelectionGesture::stopWatching() {
    if (monitor_) {
        monitor_->stop();
        monitor_.reset();
    }
}

}  // namespace sorvel
