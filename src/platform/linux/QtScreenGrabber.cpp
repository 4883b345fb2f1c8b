/*
 * Captures one whole screen as an RGB32 image; a null screen gives a null image.
 */
#include "platform/linux/QtScreenGrabber.h"

#include <QPixmap>
#include <QScreen>

namespace sorvel {

QImage QtScreenGrabber::grabScreen(QScreen* screen) {
    if (!screen) {
        return {};
    }
    // Window id 0 stands for the whole screen's area.
    QImage picture = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    if (!picture.isNull()) {
        // The device pixel ratio lets the image be drawn at the screen's logical size.
        picture.setDevicePixelRatio(screen->devicePixelRatio());
    }
    return picture;
}

}  // namespace sorvel
