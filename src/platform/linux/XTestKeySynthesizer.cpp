/*
 * Opens its own X connection on first use, records whether the server offers XTest, and fakes key
 * events through it. Each public method calls connect() first, so the connection opens lazily; a
 * failed open leaves display_ null and is tried again on the next call. tap() presses the
 * requested modifiers, presses and releases the key, releases the modifiers in reverse, and then
 * waits for the server with XSync.
 */
#include "platform/linux/XTestKeySynthesizer.h"

#include "platform/Log.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <vector>

namespace sorvel {

namespace {
// The keysym goes to XKeysymToKeycode, so the key code depends on the server's current keyboard
// map; the fall-through return covers a value outside the listed cases.
KeySym keySymOf(SynthKey key) {
    switch (key) {
        case SynthKey::V:
            return XK_v;
        case SynthKey::Return:
            return XK_Return;
        case SynthKey::BackSpace:
            return XK_BackSpace;
        case SynthKey::Tab:
            return XK_Tab;
    }
    return NoSymbol;
}
}  // namespace

XTestKeySynthesizer::XTestKeySynthesizer(QByteArray displayName) : displayName_(std::move(displayName)) {}

XTestKeySynthesizer::~XTestKeySynthesizer() {
    if (display_)
        XCloseDisplay(display_);
}

bool XTestKeySynthesizer::connect() {
    if (display_)
        return true;
    display_ = XOpenDisplay(displayName_.isEmpty() ? nullptr : displayName_.constData());
    if (!display_)
        return false;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // A connection without XTest still counts as connected, so pressedKeyCount() works while
    // isAvailable() and tap() report false.
    hasXTest_ = XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor) == True;
    return true;
}

bool XTestKeySynthesizer::isAvailable() {
    return connect() && hasXTest_;
}

bool XTestKeySynthesizer::tap(SynthKey key, int modifiers) {
    if (!isAvailable())
        return false;
    const KeyCode keyCode = XKeysymToKeycode(display_, keySymOf(key));
    if (keyCode == 0) {
        KXLog("no key code for the synthesised key");
        return false;
    }
    // A requested modifier with no key code in the current map is skipped, and the tap goes on
    // without it.
    std::vector<KeyCode> held;
    const std::pair<int, KeySym> modifierKeys[] = {
        {SynthModifierControl, XK_Control_L}, {SynthModifierAlt, XK_Alt_L}, {SynthModifierShift, XK_Shift_L}};
    for (const auto& [flag, sym] : modifierKeys) {
        if (modifiers & flag) {
            if (const KeyCode code = XKeysymToKeycode(display_, sym))
                held.push_back(code);
        }
    }
    for (KeyCode code : held)
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, keyCode, True, CurrentTime);
    XTestFakeKeyEvent(display_, keyCode, False, CurrentTime);
    // The releases run in reverse order of the presses: Control then Shift go down, Shift then
    // Control come up.
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        XTestFakeKeyEvent(display_, *it, False, CurrentTime);
    // XSync sends the queued fake events and waits until the server has handled them, so the keys
    // have reached the server when true is returned.
    XSync(display_, False);
    return true;
}

int XTestKeySynthesizer::pressedKeyCount() {
    if (!connect())
        return 0;
    // XQueryKeymap fills 32 bytes, one bit for each key code 0 to 255. Counting the set bits gives
    // the keys held: bytes 0x03 and 0x10 give 3.
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    int count = 0;
    for (char byte : keys)
        count += __builtin_popcount(static_cast<unsigned char>(byte));
    return count;
}

}  // namespace sorvel
