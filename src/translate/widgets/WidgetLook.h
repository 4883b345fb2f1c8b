#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace sorvel {

// The desktop's font at a size in pixels (sizes in the panel's layout are logical pixels).
QFont systemFontOfSize(int pixels);

// Follows the appearance with one of two colours for a palette role of `widget` (text, background, ...).
// Colours are "#RRGGBB" text.
void followColorPair(QWidget* widget, QPalette::ColorRole role, const QString& light, const QString& dark);

// The look of a link-like button: no border or background, the title in "#007AFF", `padding` pixels at its
// sides.
QString linkButtonStyleSheet(int padding);

// A view with the look of a layer: a filled, optionally rounded rectangle with a border, in
// appearance-dependent colours, painted under its children.
class LayerView : public QWidget {
  public:
    explicit LayerView(QWidget* parent = nullptr);

    // The layer's background and border follow the appearance with these colours.
    void setLayerColors(const QString& backgroundLight, const QString& backgroundDark,
                        const QString& borderLight, const QString& borderDark);
    void setBorderWidth(int width) { borderWidth_ = width; }
    void setCornerRadius(int radius) { cornerRadius_ = radius; }

    QColor backgroundColor() const { return background_; }
    QColor borderColor() const { return border_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor background_;
    QColor border_;
    int borderWidth_ = 0;
    int cornerRadius_ = 0;
};

}  // namespace sorvel
