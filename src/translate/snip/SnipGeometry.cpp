/*
 * Stateless point and rectangle arithmetic that the view controller runs on each pointer event. It
 * snaps the global pointer, turns two corners into a selection inside one screen, and keeps the
 * magnifier's point and card inside the window. It also cuts the magnified square out of the
 * frozen picture and formats the two texts.
 */
#include "translate/snip/SnipGeometry.h"

#include <QPainter>

#include <cmath>

namespace sorvel::SnipGeometry {

// std::lround rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
QPoint snapped(QPointF point) {
    return {static_cast<int>(std::lround(point.x())), static_cast<int>(std::lround(point.y()))};
}

QRect selectionRect(QPoint start, QPoint end, const QRect& windowFrame) {
    // Uniting two 1 x 1 rectangles keeps both corners whatever the drag direction. Start (10, 10)
    // and end (4, 20) give x 4..10 and y 10..20, a 7 x 11 rectangle.
    const QRect both = QRect(start, QSize(1, 1)).united(QRect(end, QSize(1, 1)));
    // On a screen at (1920, 0), a selection at global (1930, 10) becomes (10, 10). Anything beyond
    // the frame is dropped, which can leave an empty rectangle.
    return both.intersected(windowFrame).translated(-windowFrame.topLeft());
}

QPoint focusPoint(QPointF pointer, const QRect& windowFrame) {
    // The bound includes x + width, one past the last pixel, so a pointer at the right edge maps
    // to the window's width.
    const qreal x = qBound<qreal>(windowFrame.x(), pointer.x(), windowFrame.x() + windowFrame.width());
    const qreal y = qBound<qreal>(windowFrame.y(), pointer.y(), windowFrame.y() + windowFrame.height());
    return snapped(QPointF(x, y) - windowFrame.topLeft());
}

QRect focusViewFrame(QPoint point, QSize windowSize) {
    const int width = kFocusSize.width();
    const int height = kFocusSize.height();
    // Example: point (50, 50) in a 1920 x 1080 window gives x -67 and y 67. The bottom test passes
    // (199 is not above 1063), and x < 17 turns the card to x 67, right of the pointer.
    int x = point.x() - width - kFocusMargin;
    int y = point.y() + kFocusMargin;
    if (y + height > windowSize.height() - kFocusMargin) {
        y = point.y() - kFocusMargin - height;
        x = point.x() + kFocusMargin;
    }
    if (x < kFocusMargin) {
        x = point.x() + kFocusMargin;
    }
    if (x > windowSize.width() - width - kFocusMargin) {
        x = point.x() - kFocusMargin - width;
    }
    return {x, y, width, height};
}

QImage focusImage(const QImage& picture, QPoint point) {
    const qreal ratio = picture.isNull() ? 1.0 : picture.devicePixelRatio();
    // Works in device pixels: at ratio 2 the side is 40, and point (100, 100) starts the square at
    // (180, 180).
    const int side = static_cast<int>(std::lround(kFocusSquare * ratio));
    const QRect square(static_cast<int>(std::lround((point.x() - kFocusSquare / 2) * ratio)),
                       static_cast<int>(std::lround((point.y() - kFocusSquare / 2) * ratio)), side, side);
    if (picture.rect().contains(square)) {
        QImage part = picture.copy(square);
        // Setting the ratio to 1 makes the copy a plain side x side pixel image.
        part.setDevicePixelRatio(1);
        return part;
    }
    // Example near an edge: point (5, 5) at ratio 1 starts the square at (-5, -5), so its top five
    // rows and left five columns stay black.
    QImage canvas(side, side, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    const QRect onScreen = square.intersected(picture.rect());
    if (!onScreen.isEmpty()) {
        QPainter painter(&canvas);
        QImage part = picture.copy(onScreen);
        part.setDevicePixelRatio(1);
        // With both images at ratio 1, the visible part is copied pixel for pixel at its offset
        // inside the square.
        painter.drawImage(onScreen.topLeft() - square.topLeft(), part);
    }
    return canvas;
}

QString locationText(QPoint point) {
    return QString("坐标: (%1, %2)").arg(point.x()).arg(point.y());
}

QString sizeText(QSize size) {
    return QString("尺寸: (%1, %2)").arg(size.width()).arg(size.height());
}

}  // namespace sorvel::SnipGeometry
