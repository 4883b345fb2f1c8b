/*
 * Turns Qt pointer events into monitor events and passes the ones the mask selects to the report
 * callback. The constructor installs the object as an event filter on the application instance and
 * the destructor removes it, each only when an application object exists, so a filter made before
 * the application reports nothing. eventFilter converts with inputEventOf, checks the type with
 * inputEventMatches and never stops an event.
 */
#include "translate/events/LocalEventFilter.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

namespace sorvel {

namespace {

// Only the left and right buttons have kinds of their own; middle and extra buttons all map to the
// other kind.
InputEventType pressType(Qt::MouseButton button) {
    return button == Qt::LeftButton    ? InputEventType::LeftMouseDown
           : button == Qt::RightButton ? InputEventType::RightMouseDown
                                       : InputEventType::OtherMouseDown;
}

InputEventType releaseType(Qt::MouseButton button) {
    return button == Qt::LeftButton    ? InputEventType::LeftMouseUp
           : button == Qt::RightButton ? InputEventType::RightMouseUp
                                       : InputEventType::OtherMouseUp;
}

// Left wins when several buttons are held: left and right together give LeftMouseDragged, and no
// button held gives a plain move.
InputEventType moveType(Qt::MouseButtons held) {
    if (held & Qt::LeftButton)
        return InputEventType::LeftMouseDragged;
    if (held & Qt::RightButton)
        return InputEventType::RightMouseDragged;
    return held ? InputEventType::OtherMouseDragged : InputEventType::MouseMoved;
}

}  // namespace

LocalEventFilter::LocalEventFilter(quint64 mask, std::function<void(const InputEvent&)> report)
    : mask_(mask), report_(std::move(report)) {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

LocalEventFilter::~LocalEventFilter() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

std::optional<InputEvent> LocalEventFilter::inputEventOf(const QEvent* event) {
    // Each cast below is chosen by the event's type, and every report carries the pointer's global
    // position, not a widget-relative one.
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            return InputEvent{pressType(mouse->button()), mouse->globalPosition()};
        }
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            return InputEvent{releaseType(mouse->button()), mouse->globalPosition()};
        }
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            return InputEvent{moveType(mouse->buttons()), mouse->globalPosition()};
        }
        case QEvent::Wheel:
            return InputEvent{InputEventType::ScrollWheel,
                              static_cast<const QWheelEvent*>(event)->globalPosition()};
        default:
            return std::nullopt;  // a double click's second press was already reported as a press
    }
}

bool LocalEventFilter::eventFilter(QObject* watched, QEvent* event) {
    // Only the window's copy: the same event then goes to the widget under the pointer and its parents.
    if (watched->isWindowType()) {
        const std::optional<InputEvent> input = inputEventOf(event);
        if (input && inputEventMatches(mask_, input->type)) {
            // A copy: the report may stop the monitor, which destroys this filter while the report runs.
            const auto report = report_;
            report(*input);
        }
    }
    // False lets every event go on to its widget, reported or not.
    return false;
}

}  // namespace sorvel
