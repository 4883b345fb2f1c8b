/*
 * Draws the frozen screen dimmed with the current drag rectangle and, on a left-button release,
 * cuts the region from the frozen picture and passes it on. A press sets the start point, moves
 * with the left button held update the end point and repaint, and the release fixes the end point.
 */
#include "translate/capture/ScreenRegionView.h"

#include "translate/capture/RegionGeometry.h"

#include <QMouseEvent>
#include <QPainter>

namespace sorvel {

ScreenRegionView::ScreenRegionView(const QImage& frozenPicture, const QRect& frame, QWidget* parent)
    : QWidget(parent), frozenPicture_(frozenPicture) {
    setGeometry(frame);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

QImage ScreenRegionView::captureBackgroundImage(const QRect& rect) const {
    return cropAtDevicePixels(frozenPicture_, rect);
}

void ScreenRegionView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The dimming is drawn over the frozen picture itself, so no compositor is needed for it.
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(rect(), frozenPicture_);
    // Alpha 77 of 255 dims the picture to about 70 % brightness.
    painter.fillRect(rect(), QColor(0, 0, 0, 77));
    const QRect selection = QRect(startPoint_, endPoint_).normalized();
    if (startPoint_ != endPoint_) {
        painter.fillRect(selection, QColor(255, 255, 255, 26));
        painter.setPen(QPen(Qt::red, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRect(QRectF(selection));
    }
}

void ScreenRegionView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        startPoint_ = event->position().toPoint();
    }
}

void ScreenRegionView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        endPoint_ = event->position().toPoint();
        update();
    }
}

void ScreenRegionView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    endPoint_ = event->position().toPoint();
    update();
    // A click, or a drag without width or height, marks no region.
    const QRect region = selectionRect(startPoint_, endPoint_);
    if (region.isEmpty()) {
        return;
    }
    const QImage picture = captureBackgroundImage(region);
    // A region outside the frozen picture crops to a null image and is not reported.
    if (completion_ && !picture.isNull()) {
        completion_(picture, startPoint_, endPoint_);
    }
}

}  // namespace sorvel
