/*
 * Pure geometry of the capture: the dragged rectangle, where its button bar goes, and how a
 * rectangle in points maps to the pixels of the frozen picture.
 */
#include "translate/capture/RegionGeometry.h"

#include <QtMath>

#include <cmath>
#include <cstdlib>

namespace sorvel {

namespace {
constexpr int kBarWidth = 160;
constexpr int kBarHeight = 40;
}  // namespace

QRect selectionRect(QPoint start, QPoint end) {
    const int width = std::abs(end.x() - start.x());
    const int height = std::abs(end.y() - start.y());
    if (width == 0 || height == 0) {
        return {};
    }
    // Example: a drag from (50, 80) to (10, 20) gives (10, 20, 40, 60).
    return {qMin(start.x(), end.x()), qMin(start.y(), end.y()), width, height};
}

QRect operaViewFrame(const QRect& selection, const QRect& screen) {
    const int screenEnd = screen.y() + screen.height();
    const int below = selection.y() + selection.height();
    int y = below;
    // On a 1920 x 1080 screen, a selection at y 1000 with height 60 ends at 1060, and the bar
    // would reach 1100, so it goes above at 960. A selection filling the height has no room above
    // either and gets y 1040, inside its bottom edge.
    if (below + kBarHeight > screenEnd) {
        const int above = selection.y() - kBarHeight;
        y = above >= screen.y() ? above : below - kBarHeight;
    }
    const int x = selection.x() + selection.width() - kBarWidth;
    // qMax last: on a screen smaller than the bar, the bar's top-left corner stays on it.
    return {qMax(screen.x(), qMin(x, screen.x() + screen.width() - kBarWidth)),
            qMax(screen.y(), qMin(y, screenEnd - kBarHeight)), kBarWidth, kBarHeight};
}

QImage cropAtDevicePixels(const QImage& picture, const QRect& pointsRect) {
    if (picture.isNull() || pointsRect.isEmpty()) {
        return {};
    }
    const qreal ratio = picture.devicePixelRatio();
    // With ratio 2, the points (10, 10, 25, 15) become the pixels (20, 20, 50, 30).
    const auto pixels = [ratio](int points) { return static_cast<int>(std::lround(points * ratio)); };
    const QRect pixelRect = QRect(pixels(pointsRect.x()), pixels(pointsRect.y()), pixels(pointsRect.width()),
                                  pixels(pointsRect.height()))
                                .intersected(picture.rect());
    if (pixelRect.isEmpty()) {
        return {};
    }
    QImage part = picture.copy(pixelRect);
    part.setDevicePixelRatio(1);
    return part;
}

}  // namespace sorvel
