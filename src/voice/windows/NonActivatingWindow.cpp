/*
 * Applies the flags and attributes that keep a widget frameless, on top and never focused or
 * activated, on any platform.
 */
#include "voice/windows/NonActivatingWindow.h"

#include <QWidget>

namespace sorvel {

void makeNonActivatingWindow(QWidget* window) {
    window->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    window->setFocusPolicy(Qt::NoFocus);
}

}  // namespace sorvel
