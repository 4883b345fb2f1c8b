#pragma once

#include "platform/SystemAppearance.h"

namespace sorvel::test {

class FakeSystemAppearance : public SystemAppearance {
  public:
    bool prefersDark() override { return dark; }
    void startMonitoring(std::function<void()> changed) override { handler = std::move(changed); }
    // The desktop announces an appearance, which may be the one it already had.
    void announce(bool isDark) {
        dark = isDark;
        if (handler) {
            handler();
        }
    }

    bool dark = false;
    std::function<void()> handler;
};

}  // namespace sorvel::test
