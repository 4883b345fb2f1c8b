/*
 * Computes tab rectangles from measured title widths, packing them left to right.
 */
#include "shell/home/HomeTabLayout.h"

namespace sorvel {

qreal HomeTabLayout::tabWidth(qreal titleWidth) {
    return titleWidth > kMinimumWidth ? titleWidth + 20 : kMinimumWidth;
}

QList<QRectF> HomeTabLayout::frames(const QList<qreal>& titleWidths, qreal stripHeight) {
    QList<QRectF> result;
    qreal x = 10;
    for (qreal titleWidth : titleWidths) {
        // In a 60-high strip, widths 80 and 100 give tabs at x 10 (90 wide) and x 110 (120 wide),
        // both at y 8.
        const QRectF frame(x, (stripHeight - kTabHeight) / 2, tabWidth(titleWidth), kTabHeight);
        result.append(frame);
        x = frame.x() + frame.width() + 10;
    }
    return result;
}

}  // namespace sorvel
