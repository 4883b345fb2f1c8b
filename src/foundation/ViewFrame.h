#pragma once

#include <QPointF>
#include <QSizeF>

class QWidget;

// Read and set one component of a widget's geometry, keeping every other part. A child widget's geometry is
// in its parent's coordinates, a window's in screen coordinates; in both, y grows downwards, so the top edge
// is at y and the bottom edge at y + height.
namespace sorvel::frame {

qreal x(const QWidget* view);
qreal left(const QWidget* view);
qreal y(const QWidget* view);
qreal width(const QWidget* view);
qreal height(const QWidget* view);
qreal right(const QWidget* view);   // x + width
qreal top(const QWidget* view);     // y
qreal bottom(const QWidget* view);  // y + height
qreal centerX(const QWidget* view);
qreal centerY(const QWidget* view);
qreal minX(const QWidget* view);
qreal midY(const QWidget* view);
QPointF origin(const QWidget* view);
QSizeF size(const QWidget* view);
QPointF center(const QWidget* view);
QPointF centerPoint(const QWidget* window);  // the windows' name for center
QPointF topLeft(const QWidget* view);
QPointF leftBottom(const QWidget* view);
QPointF bottomRight(const QWidget* view);
QPointF topRight(const QWidget* view);

void setX(QWidget* view, qreal value);
void setLeft(QWidget* view, qreal value);
void setY(QWidget* view, qreal value);
void setWidth(QWidget* view, qreal value);
void setHeight(QWidget* view, qreal value);
void setRight(QWidget* view, qreal value);
void setTop(QWidget* view, qreal value);
void setBottom(QWidget* view, qreal value);
void setCenterX(QWidget* view, qreal value);
void setCenterY(QWidget* view, qreal value);
void setOrigin(QWidget* view, QPointF point);
void setSize(QWidget* view, QSizeF size);
void setCenter(QWidget* view, QPointF point);
void setCenterPoint(QWidget* window, QPointF point);
void setTopLeft(QWidget* view, QPointF point);
void setLeftBottom(QWidget* view, QPointF point);
void setBottomRight(QWidget* view, QPointF point);
void setTopRight(QWidget* view, QPointF point);

}  // namespace sorvel::frame
