#pragma once

#include <QVariantMap>

namespace sorvel {

// The windows that the home window opens but other parts of the shell build: the settings, technical support
// and feedback windows of the menu, and the firmware update window. Installed as a Seam by whoever builds
// them; without one the request is logged.
class SecondaryWindows {
  public:
    enum class Kind { Setting, Support, Feedback, FirmwareUpdate };

    virtual ~SecondaryWindows() = default;
    // Shows the window (created on first use, the same one later); `data` is the firmware reply for the
    // update window and empty otherwise.
    virtual void showWindow(Kind kind, const QVariantMap& data) = 0;
};

}  // namespace sorvel
