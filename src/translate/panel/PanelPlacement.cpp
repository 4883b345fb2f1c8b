/*
 * Geometry helpers for placing the translation panel on the desktop. DesktopProbe::qt reads the
 * live pointer and screen list from Qt on each call, while the other functions are pure and work
 * only on the rectangles they are given. screenIndexAtPoint runs the half-open point test first
 * and the inclusive one second to pick a screen, and panelTopLeftAtPointer and frameKeptInside
 * then push a panel inside that screen's visible frame, keeping kPanelScreenMargin from its edges.
 */
#include "translate/panel/PanelPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace sorvel {

DesktopProbe DesktopProbe::qt() {
    return DesktopProbe{
        [] { return QPointF(QCursor::pos()); },
        [] {
            // Screens keep the order that QGuiApplication::screens gives, and screenIndexAtPoint
            // relies on that order, since the first match wins.
            QList<ScreenArea> areas;
            for (QScreen* screen : QGuiApplication::screens()) {
                areas.append({QRectF(screen->geometry()), QRectF(screen->availableGeometry())});
            }
            return areas;
        },
    };
}

bool MMPointInRect(QPointF point, const QRectF& rect) {
    // A NaN compares false with everything, so without this early return the result would still be
    // false; the check states that case outright.
    if (std::isnan(point.x()) || std::isnan(point.y())) {
        return false;
    }
    return point.x() >= rect.x() && point.y() >= rect.y() && point.x() <= rect.x() + rect.width() &&
           point.y() <= rect.y() + rect.height();
}

bool halfOpenPointInRect(QPointF point, const QRectF& rect) {
    return point.x() >= rect.x() && point.y() >= rect.y() && point.x() < rect.x() + rect.width() &&
           point.y() < rect.y() + rect.height();
}

std::optional<qsizetype> screenIndexAtPoint(QPointF point, const QList<ScreenArea>& screens) {
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (halfOpenPointInRect(point, screens[i].frame)) {
            return i;
        }
    }
    // Second pass, reached only for points on a maximum edge. Example: frames (0,0,1920,1080) and
    // (1920,0,1920,1080) with x = 3840 miss the first pass and match screen 1 here.
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (MMPointInRect(point, screens[i].frame)) {
            return i;
        }
    }
    return std::nullopt;
}

// Example: visible (0,0,1000,800), panel 300×200, pointer (900,700). The bottom rule sets y =
// 800−200−10 = 590 and the right rule sets x = 1000−300−10 = 690, giving (690,590).
QPointF panelTopLeftAtPointer(QPointF pointer, QSizeF panel, const QRectF& visible) {
    const double margin = kPanelScreenMargin;
    double x = pointer.x();
    double y = pointer.y();
    const double visibleBottom = visible.y() + visible.height();
    const double visibleRight = visible.x() + visible.width();
    // In this order: left, bottom, right, top; a later rule overrides an earlier one when the panel is too
    // big.
    if (x < visible.x() + margin) {
        x = visible.x() + margin;
    }
    if (y + panel.height() > visibleBottom - margin) {
        y = visibleBottom - panel.height() - margin;
    }
    if (x > visibleRight - panel.width() - margin) {
        x = visibleRight - panel.width() - margin;
    }
    if (y < visible.y() + margin) {
        y = visible.y() + margin;
    }
    return {x, y};
}

QRectF frameKeptInside(const QRectF& frame, const QRectF& visible) {
    QRectF kept = frame;
    const double bottomLimit = visible.y() + visible.height() - kPanelScreenMargin;
    // Only moves up and left; a frame above or left of `visible` stays where it is.
    if (kept.y() + kept.height() > bottomLimit) {
        kept.moveTop(bottomLimit - kept.height());
    }
    const double leftLimit = visible.x() + visible.width() - kept.width() - kPanelScreenMargin;
    if (kept.x() > leftLimit) {
        kept.moveLeft(leftLimit);
    }
    return kept;
}

}  // namespace sorvel
