#pragma once

#include "platform/ApplicationCatalog.h"

namespace sorvel {

// The applications of the XDG data folders ($XDG_DATA_HOME, then $XDG_DATA_DIRS): their applications/ folders
// hold one desktop entry per application. An entry found first hides later ones of the same id; entries that
// are hidden, not for menus, for a terminal, broken or whose TryExec program is missing are left out. Names
// follow the locale of LC_ALL, LC_MESSAGES or LANG; icons come from the hicolor theme or pixmaps/.
class XdgApplicationCatalog : public ApplicationCatalog {
  public:
    QList<InstalledApplication> installedApplications(bool withIcons) override;
    bool launchApplication(const QString& entryPath) override;

    // The data folders in the order of precedence.
    static QStringList dataDirs();
};

}  // namespace sorvel
