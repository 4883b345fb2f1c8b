#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

namespace sorvel {

// The rectangle between the two corner points of a drag, the same for every direction of the drag; empty
// when the drag has no width or no height.
QRect selectionRect(QPoint start, QPoint end);

// Where the button bar of a selection goes on `screen` (in the same coordinates): 160 x 40, under the
// selection when it fits there, else above it, else inside it along its bottom edge; its right edge on the
// selection's right edge, moved left or right as far as needed to keep the whole bar on the screen, so that
// every button can be reached.
QRect operaViewFrame(const QRect& selection, const QRect& screen);

// The part of a frozen screen picture under a rectangle given in points, cut at the picture's device pixels
// (its devicePixelRatio) and clipped to the picture. The result's size is its size in pixels (ratio 1); a
// rectangle outside the picture gives a null image.
QImage cropAtDevicePixels(const QImage& picture, const QRect& pointsRect);

}  // namespace sorvel
