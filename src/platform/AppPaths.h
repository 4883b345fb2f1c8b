#pragma once

#include <QFile>
#include <QString>

namespace sorvel {

// Where the program keeps its files, following the XDG base directories. Everything the program keeps is
// private to its user: folders 0700, files 0600.
namespace AppPaths {
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kPrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The user's home folder: $HOME, or, when HOME is unset or empty, the folder that the password database
// names, if it exists; empty when there is none.
QString homeDir();
// Sets HOME to homeDir() when it is unset or empty, so that every library of the process agrees on the
// home folder (Qt would otherwise take the root folder); false when there is no usable home folder.
bool settleHome();

// $XDG_CONFIG_HOME/sorvel: user defaults (settings.json) and services.ini. Empty when neither the variable
// nor a home folder gives a place (and so for the folders and paths below).
QString configDir();
// $XDG_DATA_HOME/sorvel/Documents: recordings, the local database, Log/ and firmware files.
QString documentsDir();
// The path of `name` below configDir() or documentsDir(); empty when that folder is.
QString configPath(const QString& name);
QString documentsPath(const QString& name);
// The directory, created when missing (each level it creates is private) and made private itself; empty
// when it cannot be created.
QString ensureDir(const QString& path);
// The same for a folder shared with other programs (~/.config/autostart): the levels it creates are private,
// as the XDG base directories ask, and a folder that exists keeps its mode.
QString ensureDirKeepingMode(const QString& path);
// Opens `file` for appending, creating it when missing; the file is private whether new or old.
bool openPrivate(QFile& file);
}  // namespace AppPaths

}  // namespace sorvel
