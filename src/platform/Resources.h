#pragma once

#include <QString>

namespace sorvel {

// The program's resource folder (language.json, strings tables, device configuration files, images).
// Looked up in this order: $SORVEL_RESOURCES_DIR, "resources" beside the binary, ../share/sorvel/resources
// beside the binary, the source tree's resources folder of a development build.
namespace Resources {
QString dir();
// Absolute path of a file below the resource folder; empty when it does not exist.
QString path(const QString& relativePath);
// The path of the picture "images/<name>.png"; empty when it does not exist.
QString imagePath(const QString& name);
}  // namespace Resources

}  // namespace sorvel
