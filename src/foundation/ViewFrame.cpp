/*
 * Reads and sets single parts of a QWidget's geometry. Every getter reads the widget's current
 * geometry afresh. Every setter is built from those getters plus moveOrigin or setGeometryOf, so
 * it works out the new frame from the widget's size at that moment and keeps the parts it does not
 * name. Setters that keep the size go through moveOrigin, and those that change the size keep the
 * current origin.
 */
#include "foundation/ViewFrame.h"

#include <QRect>
#include <QWidget>

namespace sorvel::frame {
namespace {
QRectF geometryOf(const QWidget* view) {
    return QRectF(view->geometry());
}

// Widgets have whole-pixel geometry: every setter rounds the new frame to the nearest pixel.
void setGeometryOf(QWidget* view, qreal x, qreal y, qreal w, qreal h) {
    // Half sizes from width / 2 are rounded here, so a centre can land half a pixel off. Example:
    // width 101 set to centerX 100 gives x = 49.5, which rounds to 50, and centerX then reads
    // 100.5.
    view->setGeometry(qRound(x), qRound(y), qRound(w), qRound(h));
}

void moveOrigin(QWidget* view, qreal x, qreal y) {
    const QRectF g = geometryOf(view);
    setGeometryOf(view, x, y, g.width(), g.height());
}
}  // namespace

qreal x(const QWidget* view) {
    return geometryOf(view).x();
}
qreal left(const QWidget* view) {
    return x(view);
}
qreal y(const QWidget* view) {
    return geometryOf(view).y();
}
qreal width(const QWidget* view) {
    return geometryOf(view).width();
}
qreal height(const QWidget* view) {
    return geometryOf(view).height();
}
qreal right(const QWidget* view) {
    return x(view) + width(view);
}
qreal top(const QWidget* view) {
    return y(view);
}
qreal bottom(const QWidget* view) {
    return y(view) + height(view);
}
qreal centerX(const QWidget* view) {
    return x(view) + width(view) / 2;
}
qreal centerY(const QWidget* view) {
    return y(view) + height(view) / 2;
}
qreal minX(const QWidget* view) {
    // The smaller of the left and right edges: x 10 with width 30 gives 10.
    return std::min(x(view), right(view));
}
qreal midY(const QWidget* view) {
    return centerY(view);
}
QPointF origin(const QWidget* view) {
    return {x(view), y(view)};
}
QSizeF size(const QWidget* view) {
    return {width(view), height(view)};
}
QPointF center(const QWidget* view) {
    return {centerX(view), centerY(view)};
}
QPointF centerPoint(const QWidget* window) {
    return center(window);
}
QPointF topLeft(const QWidget* view) {
    return {x(view), top(view)};
}
QPointF leftBottom(const QWidget* view) {
    return {x(view), bottom(view)};
}
QPointF bottomRight(const QWidget* view) {
    return {right(view), bottom(view)};
}
QPointF topRight(const QWidget* view) {
    return {right(view), top(view)};
}

void setX(QWidget* view, qreal value) {
    moveOrigin(view, value, y(view));
}
void setLeft(QWidget* view, qreal value) {
    setX(view, value);
}
void setY(QWidget* view, qreal value) {
    moveOrigin(view, x(view), value);
}
void setWidth(QWidget* view, qreal value) {
    // The top-left corner stays fixed; only the right and bottom edges move.
    setGeometryOf(view, x(view), y(view), value, height(view));
}
void setHeight(QWidget* view, qreal value) {
    setGeometryOf(view, x(view), y(view), width(view), value);
}
void setRight(QWidget* view, qreal value) {
    // Uses the width before the move: width 80 and value 200 put x at 120.
    setX(view, value - width(view));
}
void setTop(QWidget* view, qreal value) {
    setY(view, value);
}
void setBottom(QWidget* view, qreal value) {
    // Height 40 and value 300 give y 260, so the bottom edge lands on 300.
    setY(view, value - height(view));
}
void setCenterX(QWidget* view, qreal value) {
    setX(view, value - width(view) / 2);
}
void setCenterY(QWidget* view, qreal value) {
    setY(view, value - height(view) / 2);
}
void setOrigin(QWidget* view, QPointF point) {
    moveOrigin(view, point.x(), point.y());
}
void setSize(QWidget* view, QSizeF size) {
    setGeometryOf(view, x(view), y(view), size.width(), size.height());
}
void setCenter(QWidget* view, QPointF point) {
    // Both half sizes come from the current size, so a size change must come before this call for
    // the new size to be centred.
    moveOrigin(view, point.x() - width(view) / 2, point.y() - height(view) / 2);
}
void setCenterPoint(QWidget* window, QPointF point) {
    setCenter(window, point);
}
void setTopLeft(QWidget* view, QPointF point) {
    moveOrigin(view, point.x(), point.y());
}
void setLeftBottom(QWidget* view, QPointF point) {
    // The point is the bottom-left corner: height 40 at (10, 100) moves the origin to (10, 60).
    moveOrigin(view, point.x(), point.y() - height(view));
}
void setBottomRight(QWidget* view, QPointF point) {
    moveOrigin(view, point.x() - width(view), point.y() - height(view));
}
void setTopRight(QWidget* view, QPointF point) {
    moveOrigin(view, point.x() - width(view), point.y());
}

}  // namespace sorvel::frame
