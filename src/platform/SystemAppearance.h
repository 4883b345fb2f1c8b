#pragma once

#include <functional>

namespace sorvel {

// Whether the desktop asks applications for a dark appearance.
class SystemAppearance {
  public:
    virtual ~SystemAppearance() = default;
    virtual bool prefersDark() = 0;
    // Starts watching; `changed` is called on the main thread whenever the desktop announces a new appearance
    // (the announcement may repeat the current one).
    virtual void startMonitoring(std::function<void()> changed) = 0;
};

}  // namespace sorvel
