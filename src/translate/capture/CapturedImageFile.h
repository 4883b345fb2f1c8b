#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace sorvel {

// Writes a captured picture to the file the user named and agreed to replace, in one step (a failed write
// leaves an earlier file whole): JPEG for a name ending in "jpg" or "jpeg", PNG otherwise. The name is kept
// as it is: the save dialog gave it its suffix before it asked about replacing a file. Returns the path
// written, or empty with `problem` set.
QString writeCapturedImage(const QImage& picture, const QString& path, QString* problem);

// The file types the save dialog offers, the default first.
QStringList capturedImageSuffixes();

}  // namespace sorvel
