/*
 * Supplies the panel's shared look. It provides a pixel-sized copy of the application font and a
 * link button style sheet. Palette roles and layer colours are handed to excuteLight as one setter
 * per appearance, and LayerView paints itself as a filled, bordered, optionally rounded rectangle.
 */
#include "translate/widgets/WidgetLook.h"

#include "foundation/ColorHex.h"
#include "foundation/DarkModeManager.h"

#include <QApplication>
#include <QPainter>

namespace sorvel {

QFont systemFontOfSize(int pixels) {
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    return font;
}

void followColorPair(QWidget* widget, QPalette::ColorRole role, const QString& light, const QString& dark) {
    const auto apply = [role](const QString& hex) {
        return [role, hex](QWidget* target) {
            // Only `role` changes; the rest of the widget's palette is kept.
            QPalette palette = target->palette();
            palette.setColor(role, mm_colorWithHexString(hex));
            target->setPalette(palette);
        };
    };
    excuteLight<QWidget>(widget, apply(light), apply(dark));
}

QString linkButtonStyleSheet(int padding) {
    return QStringLiteral(
               "QPushButton { border: none; padding: 0 %1px; background: transparent; color: #007AFF; }")
        .arg(padding);
}

LayerView::LayerView(QWidget* parent) : QWidget(parent) {}

void LayerView::setLayerColors(const QString& backgroundLight, const QString& backgroundDark,
                               const QString& borderLight, const QString& borderDark) {
    const auto apply = [](const QString& background, const QString& border) {
        return [background, border](LayerView* view) {
            view->background_ = mm_colorWithHexString(background);
            view->border_ = mm_colorWithHexString(border);
            // update() repaints the layer with the new colours.
            view->update();
        };
    };
    excuteLight<LayerView>(this, apply(backgroundLight, borderLight), apply(backgroundDark, borderDark));
}

void LayerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, cornerRadius_ > 0);
    // The pen is centred on the outline, so half its width is taken off each side to keep the
    // border inside the widget. A width of 1 insets the box by 0.5.
    const qreal inset = borderWidth_ / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(borderWidth_ > 0 ? QPen(border_, borderWidth_) : QPen(Qt::NoPen));
    painter.setBrush(background_);
    painter.drawRoundedRect(box, cornerRadius_, cornerRadius_);
}

}  // namespace sorvel
