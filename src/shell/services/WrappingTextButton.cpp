/*
 * Lays out a push button's text as centred, wrapped lines inside its bounds less fixed margins.
 * shownLines is the single layout step. maxLines gets the line budget from textArea and the font's
 * line spacing, and a QTextLayout wraps the text. The last allowed line takes the rest of the
 * text, ellipsized by withEllipsis when it is too wide or more text follows. sizeHint and
 * paintEvent both call shownLines, so what is measured is what is drawn.
 */
#include "shell/services/WrappingTextButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace sorvel {
namespace {
constexpr QChar kEllipsis(0x2026);

// `text` ended with an ellipsis, shortened as much as it must be to fit `width`.
QString withEllipsis(QString text, const QFontMetricsF& metrics, qreal width) {
    // Drops one character per pass until the text plus the ellipsis fits. When nothing fits, the
    // result is the ellipsis alone.
    while (!text.isEmpty() && metrics.horizontalAdvance(text + kEllipsis) > width) {
        text.chop(1);
    }
    return text.trimmed() + kEllipsis;
}
}  // namespace

WrappingTextButton::WrappingTextButton(QWidget* parent) : QPushButton(parent) {}

QRect WrappingTextButton::textArea() const {
    return rect().adjusted(kHorizontalMargin, kVerticalMargin, -kHorizontalMargin, -kVerticalMargin);
}

int WrappingTextButton::maxLines() const {
    const qreal lineSpacing = QFontMetricsF(font()).lineSpacing();
    // Gives at least one line even when the area is shorter than one line. For example, a
    // 40-pixel-high area at 16-pixel spacing gives floor(2.5) = 2.
    return qMax(1, static_cast<int>(std::floor(textArea().height() / lineSpacing)));
}

QStringList WrappingTextButton::shownLines() const {
    const QFontMetricsF metrics(font());
    const qreal width = textArea().width();
    const int lineCount = maxLines();
    // The text's own line breaks become line separators, which the layout breaks at.
    QString text = this->text();
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);

    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With lineCount 2, the first line (0 + 1 < 2) is kept as wrapped and the second (2 < 2
        // fails) becomes the last line. With lineCount 1, the first line is already the last.
        if (lines.size() + 1 < lineCount) {
            lines << text.mid(line.textStart(), line.textLength()).trimmed();
            continue;
        }
        // The last line that fits takes the rest of the text, elided when the rest needs more lines.
        const QString rest = text.mid(line.textStart());
        const qsizetype lineBreak = rest.indexOf(QChar::LineSeparator);
        const QString head = rest.left(lineBreak).trimmed();
        const bool moreLinesFollow = lineBreak >= 0 && !rest.mid(lineBreak).trimmed().isEmpty();
        lines << (moreLinesFollow || metrics.horizontalAdvance(head) > width
                      ? withEllipsis(head, metrics, width)
                      : head);
        break;
    }
    layout.endLayout();
    return lines;
}

QSize WrappingTextButton::sizeHint() const {
    const QFontMetricsF metrics(font());
    const QStringList lines = shownLines();
    qreal widest = 0;
    for (const QString& line : lines) {
        widest = qMax(widest, metrics.horizontalAdvance(line));
    }
    // The lines are laid out at the current size, so the hint follows the current width and height
    // rather than the text's unwrapped width.
    return QSize(static_cast<int>(std::ceil(widest)) + 2 * kHorizontalMargin,
                 static_cast<int>(std::ceil(lines.size() * metrics.lineSpacing())) + 2 * kVerticalMargin);
}

void WrappingTextButton::paintEvent(QPaintEvent*) {
    const QStringList lines = shownLines();
    const QRectF area = textArea();
    const qreal lineSpacing = QFontMetricsF(font()).lineSpacing();
    // Centres the block vertically: two 16-pixel lines in a 40-pixel area start 4 pixels below its
    // top.
    qreal top = area.top() + (area.height() - lines.size() * lineSpacing) / 2;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::ButtonText));
    for (const QString& line : lines) {
        painter.drawText(QRectF(area.left(), top, area.width(), lineSpacing), Qt::AlignCenter, line);
        top += lineSpacing;
    }
}

}  // namespace sorvel
