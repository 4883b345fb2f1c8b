#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

namespace sorvel {

// One screen as the panel's placement sees it, in desktop coordinates (origin at the top left of the primary
// screen, y growing downwards): its whole frame and the part that windows may use (without panels and docks).
struct ScreenArea {
    QRectF frame;
    QRectF visibleFrame;
};

// Where the panel's placement reads the pointer and the screens. The real one asks Qt; tests give a table.
struct DesktopProbe {
    std::function<QPointF()> pointer;
    std::function<QList<ScreenArea>()> screens;

    static DesktopProbe qt();
};

// Inclusive point-in-rectangle test: the maximum edges belong to the rectangle. A coordinate that is not a
// number is outside.
bool MMPointInRect(QPointF point, const QRectF& rect);
// The same with the maximum edges left out, so that two rectangles that share an edge never both hold a
// point.
bool halfOpenPointInRect(QPointF point, const QRectF& rect);

// The screen that holds `point`: the first whose frame holds it with its maximum edges left out, else the
// first whose frame holds it with them, so a pointer on the outer edge of the last screen still finds that
// screen while a shared edge belongs to the screen that starts there. Nothing when no screen holds it.
std::optional<qsizetype> screenIndexAtPoint(QPointF point, const QList<ScreenArea>& screens);

// Gap kept between the panel and the edges of the visible frame.
constexpr double kPanelScreenMargin = 10;

// The panel's top-left corner for a pointer at `pointer`: the panel opens down and right of the pointer and
// is pushed inside `visible` with a margin. A panel too wide or too tall keeps its right margin and its top
// margin and sticks out on the left or at the bottom.
QPointF panelTopLeftAtPointer(QPointF pointer, QSizeF panel, const QRectF& visible);

// `frame` moved up so its bottom stays inside `visible` and left so its right edge does, each with the
// margin.
QRectF frameKeptInside(const QRectF& frame, const QRectF& visible);

}  // namespace sorvel
