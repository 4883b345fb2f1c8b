/*
 * Reachability set by the test: change stores the new status and reports it to the handler given
 * to startMonitoring, even when the status is unchanged.
 */
#pragma once

#include "platform/NetworkReachability.h"

namespace sorvel::test {

class FakeNetworkReachability : public NetworkReachability {
  public:
    Status status() const override { return current; }
    void startMonitoring(std::function<void(Status)> changed) override { handler = std::move(changed); }
    void change(Status status) {
        current = status;
        if (handler) {
            handler(status);
        }
    }

    Status current = Status::Unknown;
    std::function<void(Status)> handler;
};

}  // namespace sorvel::test
