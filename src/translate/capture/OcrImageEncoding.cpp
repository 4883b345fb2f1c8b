/*
 * Turns a picture into Base64 PNG text small enough for the recognition service.
 */
#include "translate/capture/OcrImageEncoding.h"

#include "foundation/ImageHelpers.h"

#include <QUrl>

namespace sorvel {

QString ocrImageBase64(const QImage& picture, const OcrImageLimits& limits) {
    if (picture.isNull()) {
        return {};
    }
    QImage image = picture;
    // Ratio 1 makes the sizes below plain pixels.
    image.setDevicePixelRatio(1);
    // Example: 5000 x 3000 first becomes 4096 x 2458.
    if (qMax(image.width(), image.height()) > limits.longestSide) {
        image = image.scaled(limits.longestSide, limits.longestSide, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    }
    for (;;) {
        const QByteArray base64 = mm_PNGData(image).toBase64();
        // Percent-encoding grows each '+', '/' and '=' to three bytes, so the limit is checked on
        // that form; a side of 1 pixel ends the loop even if it still does not fit.
        if (QUrl::toPercentEncoding(QString::fromLatin1(base64)).size() <= limits.encodedBytes ||
            qMin(image.width(), image.height()) <= 1) {
            return QString::fromLatin1(base64);
        }
        image = image.scaled(image.size() * 0.75, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
}

}  // namespace sorvel
