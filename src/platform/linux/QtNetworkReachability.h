#pragma once

#include "platform/NetworkReachability.h"

#include <QObject>

namespace sorvel {

// Reachability from QNetworkInformation. Where no backend can be loaded (no NetworkManager), the status stays
// unknown, which lets every request go ahead.
class QtNetworkReachability : public NetworkReachability {
  public:
    QtNetworkReachability();
    Status status() const override;
    void startMonitoring(std::function<void(Status)> changed) override;

  private:
    bool loaded_ = false;
    QObject context_;
};

}  // namespace sorvel
