#pragma once

#include "platform/ApplicationCatalog.h"

#include <QStringList>

#include <mutex>

namespace sorvel::test {

// Lists the applications a test gives it and records the entries it is asked to start. The scan may run on a
// worker thread, so the list is read under a lock.
class FakeApplicationCatalog : public ApplicationCatalog {
  public:
    QList<InstalledApplication> installedApplications(bool withIcons) override {
        std::lock_guard<std::mutex> lock(mutex_);
        QList<InstalledApplication> list = applications_;
        if (!withIcons) {
            for (InstalledApplication& app : list) {
                app.icon = QImage();
            }
        }
        return list;
    }
    bool launchApplication(const QString& entryPath) override {
        launched.append(entryPath);
        return launchResult;
    }
    void setApplications(QList<InstalledApplication> applications) {
        std::lock_guard<std::mutex> lock(mutex_);
        applications_ = std::move(applications);
    }

    QStringList launched;
    bool launchResult = true;

  private:
    std::mutex mutex_;
    QList<InstalledApplication> applications_;
};

}  // namespace sorvel::test
