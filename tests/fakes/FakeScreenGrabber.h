#pragma once

#include "platform/ScreenGrabber.h"

#include <QColor>
#include <QScreen>

namespace sorvel::test {

// A screen whose every pixel tells where it is: red is x mod 256, green y mod 256, blue the high bits of
// both, so any cut-out of it can be checked pixel by pixel. `ratio` device pixels make one point; with
// `unreadable` set the screen cannot be read.
class FakeScreenGrabber : public ScreenGrabber {
  public:
    QImage grabScreen(QScreen* screen) override {
        ++grabCount;
        if (!screen || unreadable) {
            return {};
        }
        QImage picture = gradient(screen->geometry().size() * ratio);
        picture.setDevicePixelRatio(ratio);
        return picture;
    }

    static QImage gradient(QSize size) {
        QImage picture(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                line[x] = qRgb(x & 0xff, y & 0xff, ((x >> 8) << 4) | ((y >> 8) & 0xf));
            }
        }
        return picture;
    }

    int ratio = 1;
    bool unreadable = false;
    int grabCount = 0;
};

}  // namespace sorvel::test
