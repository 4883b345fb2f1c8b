/*
 * Makes the panel a frameless, always-on-top tool window with a translucent background whose one
 * content widget is kept covering it, and turns left-button presses on that background into a move
 * by the window manager.
 */
#include "translate/panel/TranslateWindow.h"

#include <QMouseEvent>
#include <QWindow>

namespace sorvel {

TranslateWindow::TranslateWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("Sorvel"));
}

void TranslateWindow::setContentView(QWidget* content) {
    content_ = content;
    // Parenting makes the panel delete the content along with itself; the panel first takes the
    // content's size, then the content is stretched over the panel.
    content_->setParent(this);
    resize(content_->size());
    content_->setGeometry(rect());
}

void TranslateWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content_) {
        content_->setGeometry(rect());
    }
}

void TranslateWindow::mousePressEvent(QMouseEvent* event) {
    // A press on the background moves the panel through the window manager.
    if (event->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove();
    }
    QWidget::mousePressEvent(event);
}

}  // namespace sorvel
