#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace sorvel {

// One application that the desktop offers in its menus.
struct InstalledApplication {
    QString entryPath;  // absolute path of its desktop entry
    QString name;       // display name in the user's language
    QImage icon;        // null when it has none that can be read, or when icons were not asked for
};

// The installed applications and a way to start one. Both calls may run on any thread.
class ApplicationCatalog {
  public:
    virtual ~ApplicationCatalog() = default;
    // Every application shown in the desktop's menus, ordered by name.
    virtual QList<InstalledApplication> installedApplications(bool withIcons) = 0;
    // Starts the application of a desktop entry, without a shell; false when it cannot be started.
    virtual bool launchApplication(const QString& entryPath) = 0;
};

}  // namespace sorvel
