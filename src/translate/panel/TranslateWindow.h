#pragma once

#include <QWidget>

namespace sorvel {

// The floating translation panel: frameless, above other windows, with a transparent background under its
// rounded content, movable by dragging its background and resizable at its edges. Unlike the voice windows it
// takes the keyboard focus when it is shown.
class TranslateWindow : public QWidget {
  public:
    TranslateWindow();

    // The content fills the panel.
    void setContentView(QWidget* content);
    QWidget* contentView() const { return content_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QWidget* content_ = nullptr;
};

}  // namespace sorvel
