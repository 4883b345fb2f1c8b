#include "platform/linux/XInputGlobalInput.h"

#include "platform/Log.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace sorvel {

namespace {

constexpr quint64 motionMask =
    inputEventMask(InputEventType::MouseMoved) | inputEventMask(InputEventType::LeftMouseDragged) |
    inputEventMask(InputEventType::RightMouseDragged) | inputEventMask(InputEventType::OtherMouseDragged);

bool isWheelButton(int button) {
    return button >= 4 && button <= 7;  // X reports each wheel step as a press and release of 4 to 7
}

unsigned buttonBit(int button) {
    return button > 0 && button < 32 ? 1u << button : 0u;
}

InputEventType pressType(int button) {
    return button == 1   ? InputEventType::LeftMouseDown
           : button == 3 ? InputEventType::RightMouseDown
                         : InputEventType::OtherMouseDown;
}

InputEventType releaseType(int button) {
    return button == 1   ? InputEventType::LeftMouseUp
           : button == 3 ? InputEventType::RightMouseUp
                         : InputEventType::OtherMouseUp;
}

InputEventType dragType(unsigned heldButtons) {
    if (heldButtons & buttonBit(1))
        return InputEventType::LeftMouseDragged;
    if (heldButtons & buttonBit(3))
        return InputEventType::RightMouseDragged;
    return InputEventType::OtherMouseDragged;
}

}  // namespace

XInputGlobalInput::XInputGlobalInput(QByteArray displayName, OwnWindowTest isOverOwnWindow)
    : displayName_(std::move(displayName)), isOverOwnWindow_(std::move(isOverOwnWindow)) {}

XInputGlobalInput::~XInputGlobalInput() {
    notifier_.reset();
    if (display_)
        XCloseDisplay(display_);
}

bool XInputGlobalInput::isOwn(const QPointF& point, unsigned long topWindow) const {
    return isOverOwnWindow_ ? isOverOwnWindow_(point) : isOverVisibleWindowOfThisProgram(point, topWindow);
}

bool XInputGlobalInput::isOverVisibleWindowOfThisProgram(const QPointF& point,
                                                         unsigned long topWindow) const {
    if (!qGuiApp || topWindow == None)
        return false;
    const QPoint pixel = point.toPoint();
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // A window that input passes through (an overlay) does not take the pointer from the program below.
        // The rectangle only picks the windows worth asking the server about: what lies above them decides.
        if (window->isVisible() && window->type() != Qt::Desktop &&
            !window->flags().testFlag(Qt::WindowTransparentForInput) &&
            window->frameGeometry().contains(pixel) && rootChildHolding(window->winId()) == topWindow)
            return true;
    }
    return false;
}

namespace {

int ignoreError(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

unsigned long XInputGlobalInput::rootChildHolding(unsigned long window) const {
    // A window destroyed meanwhile makes the server answer with an error, which must not end the program.
    const XErrorHandler previous = XSetErrorHandler(ignoreError);
    Window current = window;
    Window found = None;
    // A window manager puts a top-level window into a frame, maybe nested a few levels deep.
    for (int depth = 0; depth < 16 && current != None; ++depth) {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, current, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        if (parent == root) {
            found = current;
            break;
        }
        current = parent;
    }
    XSetErrorHandler(previous);
    return found;
}

bool XInputGlobalInput::connect() {
    if (display_)
        return true;
    _XDisplay* display = XOpenDisplay(displayName_.isEmpty() ? nullptr : displayName_.constData());
    if (!display) {
        KXLog("global mouse events: no X display");
        return false;
    }
    int opcode = 0, firstEvent = 0, firstError = 0;
    int major = 2, minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError) ||
        XIQueryVersion(display, &major, &minor) != Success) {
        KXLog("global mouse events: the X server has no XInput2");
        XCloseDisplay(display);
        return false;
    }
    display_ = display;
    xiOpcode_ = opcode;
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
    return true;
}

int XInputGlobalInput::addMonitor(quint64 mask, Handler handler) {
    if (!connect())
        return 0;
    const int token = monitors_.add(mask, std::move(handler));
    updateSelection();
    return token;
}

void XInputGlobalInput::removeMonitor(int token) {
    monitors_.remove(token);
    updateSelection();
}

void XInputGlobalInput::updateSelection() {
    if (!display_)
        return;
    const quint64 wanted = monitors_.combinedMask();
    const bool wantsMotion = (wanted & motionMask) != 0;
    if ((wanted != 0) == (selectedMask_ != 0) && wantsMotion == ((selectedMask_ & motionMask) != 0))
        return;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (wanted != 0) {
        // Presses and releases are always read while anything is watched: they decide whose a drag is.
        XISetMask(bits, XI_RawButtonPress);
        XISetMask(bits, XI_RawButtonRelease);
        if (wantsMotion)
            XISetMask(bits, XI_RawMotion);
    } else {
        heldButtons_ = 0;  // the releases of what is held now will not be seen
        gestureIsOwn_ = false;
    }
    XIEventMask eventMask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(display_, DefaultRootWindow(display_), &eventMask, 1);
    XFlush(display_);
    selectedMask_ = wanted;
}

void XInputGlobalInput::readEvents() {
    while (display_ && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != xiOpcode_ || !XGetEventData(display_, &cookie))
            continue;
        const int evtype = cookie.evtype;
        const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
        const int button = raw->detail;
        const auto serverTime = static_cast<quint32>(raw->time);
        XFreeEventData(display_, &cookie);
        handleRawEvent(evtype, button, serverTime);
    }
}

void XInputGlobalInput::handleRawEvent(int evtype, int button, quint32 serverTime) {
    // Raw events carry no position: the pointer's position is read now, with the root's child that has the
    // pointer, the top one in the stacking order there. The main thread reads the events as they arrive, so
    // this is where the pointer is within a few milliseconds of the event.
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int state = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &windowX, &windowY,
                  &state);
    const QScreen* screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    const QPointF position(rootX / ratio, rootY / ratio);

    InputEventType type = InputEventType::MouseMoved;
    bool own = false;
    switch (evtype) {
        case XI_RawButtonPress:
            if (isWheelButton(button)) {
                type = InputEventType::ScrollWheel;
                own = heldButtons_ ? gestureIsOwn_ : isOwn(position, child);
                break;
            }
            if (heldButtons_ == 0)
                gestureIsOwn_ = isOwn(position, child);
            heldButtons_ |= buttonBit(button);
            type = pressType(button);
            own = gestureIsOwn_;
            break;
        case XI_RawButtonRelease:
            if (isWheelButton(button))
                return;
            // A button pressed before the monitor started belongs to whatever is under the pointer.
            own = (heldButtons_ & buttonBit(button)) ? gestureIsOwn_ : isOwn(position, child);
            heldButtons_ &= ~buttonBit(button);
            if (heldButtons_ == 0)
                gestureIsOwn_ = false;
            type = releaseType(button);
            break;
        case XI_RawMotion:
            if (heldButtons_) {
                type = dragType(heldButtons_);
                own = gestureIsOwn_;
            } else {
                own = isOwn(position, child);
            }
            break;
        default:
            return;
    }
    if (!own)
        monitors_.deliver({type, position, serverTime});
}

}  // namespace sorvel
