#pragma once

#include <QWidget>

class QLabel;

namespace sorvel {

// The magnifier of a snip: a 100 x 132 blue card with the 20 x 20 points around the pointer five times
// enlarged under a cross-hair, the pointer's coordinates and the selection's size.
class SnipFocusView : public QWidget {
  public:
    explicit SnipFocusView(QWidget* parent = nullptr);

    static QSize expectSize();

    void setPicture(const QImage& picture);
    void setLocationText(const QString& text);
    void setSizeText(const QString& text);

    QLabel* imageView() const { return imageView_; }
    QLabel* locationTextField() const { return locationTextField_; }
    QLabel* sizeTextFiled() const { return sizeTextFiled_; }

  private:
    void setup();

    QLabel* imageView_ = nullptr;
    QLabel* locationTextField_ = nullptr;
    QLabel* sizeTextFiled_ = nullptr;
};

}  // namespace sorvel
