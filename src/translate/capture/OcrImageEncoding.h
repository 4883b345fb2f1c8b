#pragma once

#include <QImage>
#include <QString>

namespace sorvel {

// The limits the text-recognition service documents for its "image" field.
struct OcrImageLimits {
    int longestSide = 4096;
    // Of the Base64 text once it is percent-encoded for the form.
    qsizetype encodedBytes = 4 * 1024 * 1024;
};

// The picture as one line of Base64 text of its PNG, scaled down (keeping its proportions) until it fits the
// limits; empty for a null picture.
QString ocrImageBase64(const QImage& picture, const OcrImageLimits& limits = {});

}  // namespace sorvel
