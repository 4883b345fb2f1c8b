/*
 * Frameless, always-on-top overlay window that turns Escape into a callback.
 */
#include "translate/capture/RegionOverlayWindow.h"

#include <QKeyEvent>

namespace sorvel {

RegionOverlayWindow::RegionOverlayWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint) {
    setObjectName("ScreenRegionOverlay");
    // Lets the window take keyboard focus, which it needs to receive Escape.
    setFocusPolicy(Qt::StrongFocus);
}

void RegionOverlayWindow::keyPressEvent(QKeyEvent* event) {
    // Without a callback, Escape goes to the base handler like any other key.
    if (event->key() == Qt::Key_Escape && onEscape_) {
        onEscape_();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace sorvel
