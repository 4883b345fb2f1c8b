#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

namespace sorvel {

// The rectangle between the two corner points of a drag, the same for every direction of the drag; empty
// when the drag has no width or no height.
QRect selectionRect(QPoint start, QPoint end);

// Where the button bar of a selection goes: 160 x 40 under the selection, its right edge on the selection's
// right edge. It is not moved to stay on the screen.
QRect operaViewFrame(const QRect& selection);

// The part of a frozen screen picture under a rectangle given in points, cut at the picture's device pixels
// (its devicePixelRatio) and clipped to the picture. The result's size is its size in pixels (ratio 1); a
// rectangle outside the picture gives a null image.
QImage cropAtDevicePixels(const QImage& picture, const QRect& pointsRect);

}  // namespace sorvel
