#pragma once

#include "platform/ScreenGrabber.h"

namespace sorvel {

// Reads the screen's part of the X root window through QScreen::grabWindow: what every window shows there,
// including other applications' windows.
class QtScreenGrabber : public ScreenGrabber {
  public:
    QImage grabScreen(QScreen* screen) override;
};

}  // namespace sorvel
