/*
 * Creates images by drawing into a cleared ARGB buffer, encodes them as PNG or JPEG in memory, and
 * writes them to files. Every route to bytes goes through one encoder that returns an empty array
 * on any failure. The file writers treat an empty array as failure, so an image that cannot be
 * encoded never opens a file.
 */
#include "foundation/ImageHelpers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QStringList>

namespace sorvel {
namespace {
QByteArray encode(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null image returns an empty array without trying to save; a quality of -1 leaves the PNG
    // encoder at its default.
    if (image.isNull() || !image.save(&buffer, format, quality)) {
        return {};
    }
    return bytes;
}

bool writeEncoded(const QByteArray& bytes, const QString& path) {
    // A bare name such as "out.png" is rejected, so every written path names a folder.
    if (path.isEmpty() || !path.contains(QLatin1Char('/'))) {
        return false;
    }
    // The folders are made before the byte check, so a failed encode can still leave newly made
    // folders behind.
    if (!QDir().mkpath(QFileInfo(path).path())) {
        return false;
    }
    if (bytes.isEmpty()) {
        return false;
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
}  // namespace

QImage mm_imageWithSize(QSizeF size, const std::function<void(QPainter&)>& draw) {
    const int width = static_cast<int>(size.width());
    const int height = static_cast<int>(size.height());
    // Both sides are cut toward zero first, so 0.9 by 10 is rejected while 1.9 by 10 gives a 1 by
    // 10 image.
    if (width < 1 || height < 1) {
        return {};
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    // Ending the painter finishes all drawing before the image is returned.
    painter.end();
    return image;
}

QByteArray mm_PNGData(const QImage& image) {
    return encode(image, "PNG", -1);
}

QString mm_PNGBase64Lines(const QImage& image) {
    const QByteArray png = mm_PNGData(image);
    if (png.isEmpty()) {
        return {};
    }
    const QByteArray base64 = png.toBase64();
    QStringList lines;
    // A 100-character encoding becomes lines of 64 and 36 characters, with no CR LF after the last
    // line.
    for (qsizetype at = 0; at < base64.size(); at += 64) {
        lines << QString::fromLatin1(base64.mid(at, 64));
    }
    return lines.join(QStringLiteral("\r\n"));
}

QByteArray mm_JPEGData(const QImage& image) {
    return encode(image, "JPEG", 100);
}

bool mm_writeToFileAsPNG(const QImage& image, const QString& path) {
    return writeEncoded(mm_PNGData(image), path);
}

bool mm_writeToFileAsJPEG(const QImage& image, const QString& path) {
    return writeEncoded(mm_JPEGData(image), path);
}

}  // namespace sorvel
