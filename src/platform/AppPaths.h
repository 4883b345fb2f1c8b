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

// $XDG_CONFIG_HOME/sorvel: user defaults (settings.json) and services.ini.
QString configDir();
// $XDG_DATA_HOME/sorvel/Documents: recordings, the local database, Log/ and firmware files.
QString documentsDir();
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
