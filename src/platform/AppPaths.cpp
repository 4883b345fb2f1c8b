/*
 * Resolves the home, config and documents folders from environment variables with fallbacks, and
 * creates folders that are private to the user. homeDir feeds xdgDir, which in turn feeds
 * configDir and documentsDir. below passes an empty folder on as empty, so a folder that cannot be
 * found empties every path under it.
 */
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <pwd.h>
#include <unistd.h>
#include <cerrno>
#include <vector>

namespace sorvel::AppPaths {
namespace {
bool isUsableHome(const QString& path) {
    return !path.isEmpty() && QDir::isAbsolutePath(path) && QFileInfo(path).isDir();
}

// The home folder that the password database gives the user running the program.
QString passwordDatabaseHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may return -1 when there is no fixed limit; 16384 bytes are used in that case.
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    // On ERANGE the buffer doubles until it reaches 1 MiB: 16384 grows through six doublings to
    // 1048576, and the loop stops there. found stays null for an unknown user or any other error.
    while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    return found && found->pw_dir ? QFile::decodeName(found->pw_dir) : QString();
}

QString xdgDir(const char* variable, const char* fallbackBelowHome) {
    const QString value = qEnvironmentVariable(variable);
    // A relative value is ignored, as the XDG rules require, and the folder below home is used
    // instead.
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return value;
    }
    const QString home = homeDir();
    return home.isEmpty() ? QString() : home + "/" + fallbackBelowHome;
}

QString below(const QString& folder, const QString& name) {
    return folder.isEmpty() ? QString() : folder + "/" + name;
}
}  // namespace

QString homeDir() {
    // HOME is taken as it stands; only the password database answer is checked to be an existing
    // absolute folder.
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty()) {
        return home;
    }
    const QString fromDatabase = passwordDatabaseHome();
    return isUsableHome(fromDatabase) ? fromDatabase : QString();
}

bool settleHome() {
    if (!qEnvironmentVariableIsEmpty("HOME")) {
        return true;
    }
    const QString home = homeDir();
    if (home.isEmpty()) {
        return false;
    }
    qputenv("HOME", QFile::encodeName(home));
    return true;
}

QString configDir() {
    return below(xdgDir("XDG_CONFIG_HOME", ".config"), "sorvel");
}

QString documentsDir() {
    return below(xdgDir("XDG_DATA_HOME", ".local/share"), "sorvel/Documents");
}

QString configPath(const QString& name) {
    return below(configDir(), name);
}

QString documentsPath(const QString& name) {
    return below(documentsDir(), name);
}

QString ensureDirKeepingMode(const QString& path) {
    if (path.isEmpty()) {
        return {};
    }
    // The levels that are missing, innermost first; each is made private as it is created, so that no
    // other user can look into it even for a moment.
    QStringList missing;
    // Walks upward to the first existing level. For /a/b/c with /a existing, missing becomes /a/b
    // then /a/b/c, and the levels are created in that order.
    for (QString level = QDir::cleanPath(QDir(path).absolutePath()); !QFileInfo::exists(level);
         level = QFileInfo(level).absolutePath()) {
        missing.prepend(level);
        // The root is its own parent, so the walk stops there even if the root reports as missing.
        if (QFileInfo(level).absolutePath() == level) {
            break;
        }
    }
    for (const QString& level : missing) {
        if (!QDir().mkdir(level, kPrivateFolder)) {
            return {};
        }
    }
    // Returns empty when the path exists but is not a folder.
    return QFileInfo(path).isDir() ? path : QString();
}

QString ensureDir(const QString& path) {
    if (ensureDirKeepingMode(path).isEmpty()) {
        return {};
    }
    // Also applies to a folder that already existed, unlike ensureDirKeepingMode.
    QFile::setPermissions(path, kPrivateFolder);
    return path;
}

bool openPrivate(QFile& file) {
    // The mode given to open applies only when the file is created; setPermissions makes an
    // existing file private as well.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, kPrivateFile)) {
        return false;
    }
    return file.setPermissions(kPrivateFile);
}

}  // namespace sorvel::AppPaths
