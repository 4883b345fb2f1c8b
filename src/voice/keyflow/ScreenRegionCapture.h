#pragma once

namespace sorvel {

// Opens the screen-region capture tool (ScreenRegionSelector's show). The translation subsystem installs it;
// while none is installed the M key's capture function only logs.
class ScreenRegionCapture {
  public:
    virtual ~ScreenRegionCapture() = default;
    virtual void show() = 0;
    // Closes it (ScreenRegionSelector's hiden); Esc from any application calls it while the selector holds
    // the Esc grab (GlobalKeyGrabber::Key::Escape), on key down and again on key up.
    virtual void hiden() {}
};

}  // namespace sorvel
