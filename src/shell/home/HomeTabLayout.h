#pragma once

#include <QList>
#include <QRectF>

namespace sorvel {

// Where the home window's tabs go in the tab strip: 44 high, vertically centred, the first at x = 10 and each
// further one 10 right of the previous one's right edge; a title wider than 90 gets 20 more, any other tab is
// 90 wide.
class HomeTabLayout {
  public:
    static constexpr qreal kTabHeight = 44;
    static constexpr qreal kMinimumWidth = 90;

    static qreal tabWidth(qreal titleWidth);
    static QList<QRectF> frames(const QList<qreal>& titleWidths, qreal stripHeight);
};

}  // namespace sorvel
