#pragma once

#include "platform/GlobalKeyGrabber.h"

namespace sorvel {

template <class T>
class SharedInstance;

// Control+Q opens the screen-region selector and Esc closes it, from any application. Control+Q is grabbed
// for the whole run; Esc only while the selector holds its grab (it calls GlobalKeyGrabber::grab(Key::Escape)
// when shown and release(Key::Escape) when hidden), so that Escape keeps working everywhere else.
class GlobalKeys {
  public:
    static GlobalKeys* shared();

    // Launch step: the key monitors, then the voice permissions, then the typing-trust test.
    void keyboardEnentAndCheckSystemAuthorize();
    // Grabs Control+Q and routes every grabbed key to keyDowns. False when Control+Q could not be taken.
    bool installKeyMonitors();
    // Every press and release of a grabbed key: Control+Q shows the selector, Esc hides it (both phases).
    void keyDowns(GlobalKeyGrabber::Key key, GlobalKeyGrabber::Phase phase);
    // Whether synthesised keys reach other windows; logs the answer and, when not, what the user can do.
    bool checkInputMonitoringPermission();
    // Says in the log how to allow synthesised keys. It posts no key: a lone synthetic key-down would stick
    // and repeat on X11.
    void openAuxiliaryAuthorize();

  private:
    friend class SharedInstance<GlobalKeys>;
    GlobalKeys() = default;
};

}  // namespace sorvel
