#include "platform/AppPaths.h"

#include <QDir>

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

QString ensureDir(const QString& path) {
    return QDir().mkpath(path) ? path : QString();
}

}  // namespace sorvel::AppPaths
