/*
 * Tests the X display with Xlib before Qt opens it, and reads the environment to tell whether the
 * session is a Wayland one.
 */
#include "platform/linux/X11DisplayCheck.h"

#include <X11/Xlib.h>

namespace sorvel {

QString x11DisplayProblem() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // An unset platform means Qt's default and is checked, as is any value that starts with "xcb".
    // A value such as "wayland" or "offscreen" returns empty at once.
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb"))) {
        return {};
    }
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) {
        return QStringLiteral(
            "Sorvel needs an X11 desktop session, but no X display is set (DISPLAY is empty). Start Sorvel "
            "from your desktop session.");
    }
    // With nullptr, Xlib uses DISPLAY. The connection only proves that the server accepts this
    // user, and it is closed at once.
    Display* connection = XOpenDisplay(nullptr);
    if (!connection) {
        return QStringLiteral(
                   "Sorvel cannot connect to the X display \"%1\". Check that the desktop session is running "
                   "and that your user may use it.")
            .arg(display);
    }
    XCloseDisplay(connection);
    return {};
}

bool isWaylandSession() {
    // Either variable is enough; XDG_SESSION_TYPE must be exactly "wayland".
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty();
}

}  // namespace sorvel
