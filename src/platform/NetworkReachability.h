#pragma once

#include <functional>

namespace sorvel {

// Whether the network can be reached, as far as the system knows.
class NetworkReachability {
  public:
    enum class Status { Unknown, NotReachable, Reachable };

    virtual ~NetworkReachability() = default;
    virtual Status status() const = 0;
    // Starts watching; `changed` is called on the main thread at every change of status.
    virtual void startMonitoring(std::function<void(Status)> changed) = 0;
};

}  // namespace sorvel
