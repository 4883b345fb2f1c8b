#pragma once

#include "device/PressType.h"

namespace sorvel {

// Where the device links deliver the mouse's key codes. The voice subsystem installs its key dispatcher here
// at start-up (Seam<KeyDispatcher>::install); the links reach it through Seam<KeyDispatcher>::tryGet() and
// drop the code while none is installed, so the device link works (and is tested) without the voice
// subsystem.
//
// Every Bluetooth notification is handed over, also those without a key (code 0, or 1 after a
// device-information reply); the dispatcher ignores those. `fromBluetooth` tells whether the code came over
// Bluetooth: the dispatcher's Bluetooth flag (which picks the paste path and skips the microphone gate)
// follows it.
//
// A link that goes away while a key is held never delivers that key's release: each link says so through
// keyLinkLost(), and the dispatcher ends a recognition that this link's press started as its release would.
class KeyDispatcher {
  public:
    virtual ~KeyDispatcher() = default;
    virtual void pressEventHandle(PressType code, bool fromBluetooth) = 0;
    // The link that delivers key codes went away: Bluetooth (`bluetooth` true) or the USB receiver.
    virtual void keyLinkLost(bool bluetooth) = 0;
};

}  // namespace sorvel
