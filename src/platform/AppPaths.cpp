#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace sorvel::AppPaths {
namespace {
QString xdgDir(const char* variable, const char* fallbackBelowHome) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return value;
    }
    return QDir::homePath() + "/" + fallbackBelowHome;
}
}  // namespace

QString configDir() {
    return xdgDir("XDG_CONFIG_HOME", ".config") + "/sorvel";
}

QString documentsDir() {
    return xdgDir("XDG_DATA_HOME", ".local/share") + "/sorvel/Documents";
}

QString ensureDirKeepingMode(const QString& path) {
    if (path.isEmpty()) {
        return {};
    }
    // The levels that are missing, innermost first; each is made private as it is created, so that no
    // other user can look into it even for a moment.
    QStringList missing;
    for (QString level = QDir::cleanPath(QDir(path).absolutePath()); !QFileInfo::exists(level);
         level = QFileInfo(level).absolutePath()) {
        missing.prepend(level);
        if (QFileInfo(level).absolutePath() == level) {
            break;
        }
    }
    for (const QString& level : missing) {
        if (!QDir().mkdir(level, kPrivateFolder)) {
            return {};
        }
    }
    return QFileInfo(path).isDir() ? path : QString();
}

QString ensureDir(const QString& path) {
    if (ensureDirKeepingMode(path).isEmpty()) {
        return {};
    }
    QFile::setPermissions(path, kPrivateFolder);
    return path;
}

bool openPrivate(QFile& file) {
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, kPrivateFile)) {
        return false;
    }
    return file.setPermissions(kPrivateFile);
}

}  // namespace sorvel::AppPaths
