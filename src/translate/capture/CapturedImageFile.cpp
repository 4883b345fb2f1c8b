/*
 * Encodes a captured picture according to its file suffix and writes it atomically through
 * QSaveFile.
 */
#include "translate/capture/CapturedImageFile.h"

#include "foundation/ImageHelpers.h"

#include <QFileInfo>
#include <QSaveFile>

namespace sorvel {

QStringList capturedImageSuffixes() {
    return {"png", "jpg", "jpeg"};
}

QString writeCapturedImage(const QImage& picture, const QString& path, QString* problem) {
    // Lower-cased, so "Shot.JPG" is written as JPEG; "shot.bmp" or no suffix gives PNG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool jpeg = suffix == "jpg" || suffix == "jpeg";
    const QByteArray bytes = jpeg ? mm_JPEGData(picture) : mm_PNGData(picture);
    if (bytes.isEmpty()) {
        *problem = "The picture could not be encoded.";
        return {};
    }
    QSaveFile file(path);
    // A short write is caught by comparing sizes; without commit the temporary file is discarded
    // and an existing file stays untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *problem = file.errorString();
        return {};
    }
    return path;
}

}  // namespace sorvel
