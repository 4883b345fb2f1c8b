#pragma once

namespace sorvel {

// The windows that the home window's menu opens but other parts of the shell build: the settings, technical
// support and feedback windows. Installed as a Seam by whoever builds them; without one the request is
// logged.
class SecondaryWindows {
  public:
    enum class Kind { Setting, Support, Feedback };

    virtual ~SecondaryWindows() = default;
    // Shows the window (created on first use, the same one later).
    virtual void showWindow(Kind kind) = 0;
};

}  // namespace sorvel
