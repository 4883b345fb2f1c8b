#pragma once

#include <QString>

namespace sorvel {

// Why the program cannot open its X display, in words a user understands; empty when it can (or when another
// Qt platform than X11 was chosen through QT_QPA_PLATFORM). Asked before the application object exists,
// since Qt aborts the process when it finds no display.
QString x11DisplayProblem();

// Whether the desktop session is a Wayland one (XDG_SESSION_TYPE=wayland or WAYLAND_DISPLAY set). The
// program works there through the X server of the session, so its global keys, selection translation and
// screen capture reach only programs that run on X11 too.
bool isWaylandSession();

}  // namespace sorvel
