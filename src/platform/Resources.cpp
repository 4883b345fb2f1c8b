/*
 * Finds the resource folder by taking the first candidate location that holds a language.json
 * file, and builds paths only for files below it that exist.
 */
#include "platform/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace sorvel::Resources {

QString dir() {
    QStringList candidates;
    const QString fromEnvironment = qEnvironmentVariable("SORVEL_RESOURCES_DIR");
    if (!fromEnvironment.isEmpty()) {
        candidates << fromEnvironment;
    }
    if (QCoreApplication::instance()) {
        const QString binaryDir = QCoreApplication::applicationDirPath();
        candidates << binaryDir + "/resources" << binaryDir + "/../share/sorvel/resources";
    }
    // The build-time source folder is always the last candidate, so when no candidate holds
    // language.json it is the one returned, cleaned but not made absolute.
    candidates << QStringLiteral(SORVEL_RESOURCES_SOURCE_DIR);
    for (const QString& candidate : std::as_const(candidates)) {
        if (QFileInfo(candidate + "/language.json").isFile()) {
            return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
        }
    }
    return QDir::cleanPath(candidates.last());
}

QString path(const QString& relativePath) {
    const QString full = dir() + "/" + relativePath;
    return QFileInfo::exists(full) ? full : QString();
}

QString imagePath(const QString& name) {
    return path(QStringLiteral("images/%1.png").arg(name));
}

}  // namespace sorvel::Resources
