#pragma once

#include <QImage>

class QScreen;

namespace sorvel {

// The pictures of what the screens show right now.
class ScreenGrabber {
  public:
    virtual ~ScreenGrabber() = default;

    // Everything shown on `screen`, at its device pixels: the image's devicePixelRatio says how many pixels
    // make one logical point. A null image when the screen cannot be read.
    virtual QImage grabScreen(QScreen* screen) = 0;
};

}  // namespace sorvel
