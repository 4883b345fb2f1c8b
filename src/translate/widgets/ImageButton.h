#pragma once

#include <QPushButton>

namespace sorvel {

// A borderless button that shows only its image, scaled down to fit.
class ImageButton : public QPushButton {
  public:
    explicit ImageButton(QWidget* parent = nullptr);

    // The image resource images/<name>.png.
    void setImageNamed(const QString& name);
};

}  // namespace sorvel
