#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

namespace sorvel {

// Geometry of a snip window, in points with the origin at the top left (as Qt counts).
namespace SnipGeometry {

constexpr QSize kFocusSize{100, 132};
constexpr int kFocusMargin = 17;
// The magnifier shows this many points around the pointer, five times enlarged.
constexpr int kFocusSquare = 20;
// A selection narrower or lower than this takes no picture.
constexpr int kSmallestSelection = 5;

// A pointer position snapped to whole points, halves away from zero.
QPoint snapped(QPointF point);

// The selection between two pointer positions (global), including both corner points, cut at the window's
// frame (global) and given in the window's coordinates.
QRect selectionRect(QPoint start, QPoint end, const QRect& windowFrame);

// The pointer (global) held inside the window's frame, edges included, in the window's coordinates.
QPoint focusPoint(QPointF pointer, const QRect& windowFrame);

// Where the magnifier goes for the pointer at `point` (window coordinates): below and to the left of it, or
// above and to the right near the bottom edge, turned round at the left and right edges.
QRect focusViewFrame(QPoint point, QSize windowSize);

// The 20 x 20 point square around `point` cut out of the window's frozen picture at its device pixels; the
// part beyond the picture's edges is black.
QImage focusImage(const QImage& picture, QPoint point);

QString locationText(QPoint point);
QString sizeText(QSize size);

}  // namespace SnipGeometry
}  // namespace sorvel
