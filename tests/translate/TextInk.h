#pragma once

// Reads the colours of text from a rendered picture of a window: which colour draws a text and on which
// background, and how far apart the two are for the eye. Appearance tests use it to find text that cannot be
// read (dark on dark, light on light) whatever the widget's palette claims.

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QTextEdit>
#include <QWidget>

#include <cmath>

namespace sorvel::test {

// The relative luminance of a colour, 0 (black) to 1 (white), as the eye weighs the channels.
inline double luminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// How far apart two colours are for reading: 1 (the same) to 21 (black on white).
inline double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

struct TextInk {
    QColor background;  // the most common colour of the area
    QColor ink;         // the colour that stands out most from it: the text's own colour at a glyph's core
    double contrast() const { return contrastRatio(ink, background); }
};

// The text colours in `area` of `shot`.
inline TextInk textInk(const QImage& shot, const QRect& area) {
    QMap<QRgb, int> counts;
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[shot.pixel(x, y) | 0xff000000];
        }
    }
    TextInk found;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            found.background = QColor(it.key());
        }
    }
    found.ink = found.background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (contrastRatio(QColor(it.key()), found.background) > found.contrast()) {
            found.ink = QColor(it.key());
        }
    }
    return found;
}

// The text colours of `text` as drawn in `shot`, a picture of `window` (an ancestor of `text`). The outer two
// pixels are left out: the frame of a box around the text may run along the widget's edges.
inline TextInk textInk(const QImage& shot, const QWidget* window, const QWidget* text) {
    return textInk(shot, QRect(text->mapTo(window, QPoint(0, 0)), text->size()).adjusted(2, 2, -2, -2));
}

// Every shown widget under `root` that shows text: labels with text, buttons with a title, text views with
// text (their viewport, where the text is drawn). `what` receives a name for each, for messages.
inline QList<QWidget*> shownTexts(QWidget* root, QStringList* what = nullptr) {
    QList<QWidget*> found;
    const auto add = [&](QWidget* widget, const QString& text) {
        if (!widget->isVisible() || text.trimmed().isEmpty()) {
            return;
        }
        found << widget;
        if (what) {
            *what << QString("%1 \"%2\"").arg(widget->metaObject()->className(), text.left(30));
        }
    };
    for (QLabel* label : root->findChildren<QLabel*>()) {
        add(label, label->text());
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        add(button, button->text());
    }
    for (QTextEdit* view : root->findChildren<QTextEdit*>()) {
        if (view->isVisible()) {
            add(view->viewport(), view->toPlainText());
        }
    }
    return found;
}

}  // namespace sorvel::test
