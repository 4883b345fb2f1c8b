#pragma once

#include "platform/FrontWindow.h"

#include <QSet>

#include <vector>

namespace sorvel::test {

// A desktop whose active window the test chooses; records the windows that the program brings forward.
class FakeFrontWindow : public FrontWindow {
  public:
    std::optional<FrontWindowId> current() override { return front; }
    bool isAlive(FrontWindowId window) override { return !closed.contains(window); }
    bool activate(FrontWindowId window) override {
        activated.push_back(window);
        return true;
    }

    // None: no window is active, or one of the program's own is.
    std::optional<FrontWindowId> front;
    QSet<FrontWindowId> closed;
    std::vector<FrontWindowId> activated;
};

}  // namespace sorvel::test
