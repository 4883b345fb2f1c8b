#pragma once

#include <QString>

namespace sorvel {

// Where the program keeps its files, following the XDG base directories.
namespace AppPaths {
// $XDG_CONFIG_HOME/sorvel: user defaults (settings.json) and services.ini.
QString configDir();
// $XDG_DATA_HOME/sorvel/Documents: recordings, the local database, Log/ and firmware files.
QString documentsDir();
// The directory, created when missing; empty when it cannot be created.
QString ensureDir(const QString& path);
}  // namespace AppPaths

}  // namespace sorvel
