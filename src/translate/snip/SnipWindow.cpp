/*
 * Creates a frameless top-level window over one screen that takes keyboard focus so Escape can
 * cancel the running snip. Other keys go to the base handler.
 */
#include "translate/snip/SnipWindow.h"

#include "translate/snip/Snip.h"

#include <QKeyEvent>

namespace sorvel {

SnipWindow::SnipWindow(const QRect& frame)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::Tool) {
    setObjectName("SnipWindow");
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(frame);
}

void SnipWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Snip::shared()->stop();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace sorvel
