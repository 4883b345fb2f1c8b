#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace sorvel {

// Writes a captured picture to the file the user named, replacing it in one step (a failed write leaves an
// earlier file whole): JPEG for a name ending in "jpg" or "jpeg", PNG otherwise; a name without one of
// those suffixes gets ".png". Returns the path written, or empty with `problem` set.
QString writeCapturedImage(const QImage& picture, const QString& path, QString* problem);

// The file types the save dialog offers, the default first.
QStringList capturedImageSuffixes();

}  // namespace sorvel
