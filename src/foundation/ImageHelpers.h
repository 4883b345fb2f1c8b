#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;

namespace sorvel {

// An ARGB image of the size's width by height in pixels (each cut toward zero), cleared to transparent, on
// which the callback draws. A size under one pixel gives a null image and no drawing.
QImage mm_imageWithSize(QSizeF size, const std::function<void(QPainter&)>& draw);
QByteArray mm_PNGData(const QImage& image);
// The image as PNG in Base64, in lines of 64 characters joined by CR LF; a null string when the image is null
// or cannot be encoded.
QString mm_PNGBase64Lines(const QImage& image);
// JPEG at the highest quality.
QByteArray mm_JPEGData(const QImage& image);
// Writes the encoded image, making missing folders first. False for an empty path, a path without a folder
// part, a folder that cannot be made, an image that cannot be encoded or a failed write.
bool mm_writeToFileAsPNG(const QImage& image, const QString& path);
bool mm_writeToFileAsJPEG(const QImage& image, const QString& path);

}  // namespace sorvel
