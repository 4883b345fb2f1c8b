#pragma once

#include <QPointF>
#include <QtGlobal>

#include <functional>

namespace sorvel {

// Kinds of pointer events that event monitors watch. The numbers are fixed: an event mask has bit (1 << kind)
// set for every kind it selects, and masks are stored and compared as these numbers.
enum class InputEventType : int {
    LeftMouseDown = 1,
    LeftMouseUp = 2,
    RightMouseDown = 3,
    RightMouseUp = 4,
    MouseMoved = 5,
    LeftMouseDragged = 6,
    RightMouseDragged = 7,
    ScrollWheel = 22,
    OtherMouseDown = 25,
    OtherMouseUp = 26,
    OtherMouseDragged = 27,
};

// The mask bit of one kind of event; combine with |.
constexpr quint64 inputEventMask(InputEventType type) {
    return quint64{1} << static_cast<int>(type);
}

// Whether `mask` selects events of `type`.
constexpr bool inputEventMatches(quint64 mask, InputEventType type) {
    return (mask & inputEventMask(type)) != 0;
}

// One pointer event as a monitor sees it.
struct InputEvent {
    InputEventType type = InputEventType::MouseMoved;
    // Where the pointer was, in the desktop's logical pixels (origin at the top left of the primary screen).
    QPointF globalPosition;
    // The display server's time of the event (milliseconds, wrapping around after about 49 days); 0 when the
    // source gives none.
    quint32 serverTime = 0;
};

// Pointer events of the whole desktop that go to other programs' windows. Events over this program's own
// visible windows are not reported, and neither are the drags and the release of a press that began there:
// the program sees those through its own windows. Handlers run on the main thread.
class GlobalInput {
  public:
    using Handler = std::function<void(const InputEvent&)>;
    virtual ~GlobalInput() = default;

    // Starts reporting events whose kind is in `mask` to `handler`. Returns a token for removeMonitor (> 0),
    // or 0 when the desktop's input cannot be watched (no display, no input extension).
    virtual int addMonitor(quint64 mask, Handler handler) = 0;
    // Stops the monitor of `token`; 0 and unknown tokens are ignored. A handler may remove monitors, its own
    // included, while it runs.
    virtual void removeMonitor(int token) = 0;
};

}  // namespace sorvel
