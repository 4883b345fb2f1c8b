#include "platform/linux/X11KeyGrabber.h"

#include "platform/Log.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace sorvel {

namespace {

// XGrabKey reports a key that another client holds only through the error handler.
bool grabRefused = false;
int noteGrabError(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) {
        grabRefused = true;
    }
    return 0;
}

unsigned numLockMaskOf(Display* display) {
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    unsigned mask = 0;
    for (int modifier = 0; map && numLock != 0 && modifier < 8; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            if (map->modifiermap[modifier * map->max_keypermod + i] == numLock) {
                mask = 1u << modifier;
            }
        }
    }
    if (map) {
        XFreeModifiermap(map);
    }
    return mask;
}

}  // namespace

X11KeyGrabber::X11KeyGrabber(QByteArray displayName) : displayName_(std::move(displayName)) {}

X11KeyGrabber::~X11KeyGrabber() {
    notifier_.reset();
    if (display_) {
        XCloseDisplay(display_);  // ends every grab of this connection
    }
}

bool X11KeyGrabber::connect() {
    if (display_) {
        return true;
    }
    display_ = XOpenDisplay(displayName_.isEmpty() ? nullptr : displayName_.constData());
    if (!display_) {
        KXLog("no X display: global keys are off");
        return false;
    }
    numLockMask_ = numLockMaskOf(display_);
    qKeyCode_ = XKeysymToKeycode(display_, XK_q);
    escapeKeyCode_ = XKeysymToKeycode(display_, XK_Escape);
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
    return true;
}

std::vector<X11KeyGrabber::Combination> X11KeyGrabber::combinationsOf(Key key) const {
    if (key == Key::Escape) {
        return {{escapeKeyCode_, AnyModifier}};
    }
    std::vector<Combination> combinations;
    const unsigned extras[] = {ShiftMask, Mod1Mask, Mod4Mask};
    std::vector<unsigned> locks{0u, LockMask};
    if (numLockMask_ != 0) {
        locks.push_back(numLockMask_);
        locks.push_back(LockMask | numLockMask_);
    }
    for (unsigned subset = 0; subset < 8; ++subset) {
        unsigned held = ControlMask;
        for (unsigned bit = 0; bit < 3; ++bit) {
            if (subset & (1u << bit)) {
                held |= extras[bit];
            }
        }
        for (const unsigned lock : locks) {
            combinations.push_back({qKeyCode_, held | lock});
        }
    }
    return combinations;
}

void X11KeyGrabber::setHandler(Handler handler) {
    handler_ = std::move(handler);
}

bool X11KeyGrabber::grab(Key key) {
    if (grabbed_.count(key)) {
        return true;
    }
    if (!connect()) {
        return false;
    }
    const Window root = DefaultRootWindow(display_);
    XSync(display_, False);
    grabRefused = false;
    XErrorHandler previous = XSetErrorHandler(noteGrabError);
    for (const Combination& c : combinationsOf(key)) {
        XGrabKey(display_, static_cast<int>(c.keyCode), c.modifiers, root, True, GrabModeAsync,
                 GrabModeAsync);
    }
    XSync(display_, False);
    XSetErrorHandler(previous);
    if (grabRefused) {
        for (const Combination& c : combinationsOf(key)) {
            XUngrabKey(display_, static_cast<int>(c.keyCode), c.modifiers, root);
        }
        XFlush(display_);
        KXLog("another program holds the key already: %1", key == Key::ControlQ ? "Control+Q" : "Esc");
        return false;
    }
    grabbed_.insert(key);
    return true;
}

void X11KeyGrabber::release(Key key) {
    if (!grabbed_.erase(key) || !display_) {
        return;
    }
    const Window root = DefaultRootWindow(display_);
    for (const Combination& c : combinationsOf(key)) {
        XUngrabKey(display_, static_cast<int>(c.keyCode), c.modifiers, root);
    }
    XFlush(display_);
}

bool X11KeyGrabber::isGrabbed(Key key) const {
    return grabbed_.count(key) > 0;
}

void X11KeyGrabber::readEvents() {
    while (display_ && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != KeyPress && event.type != KeyRelease) {
            continue;
        }
        const Phase phase = event.type == KeyPress ? Phase::Down : Phase::Up;
        const XKeyEvent& keyEvent = event.xkey;
        std::optional<Key> key;
        if (keyEvent.keycode == qKeyCode_ && (keyEvent.state & ControlMask) &&
            grabbed_.count(Key::ControlQ)) {
            key = Key::ControlQ;
        } else if (keyEvent.keycode == escapeKeyCode_ && grabbed_.count(Key::Escape)) {
            key = Key::Escape;
        }
        if (key && handler_) {
            handler_(*key, phase);
        }
    }
}

}  // namespace sorvel
