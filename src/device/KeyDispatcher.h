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
class KeyDispatcher {
  public:
    virtual ~KeyDispatcher() = default;
    virtual void pressEventHandle(PressType code, bool fromBluetooth) = 0;
};

}  // namespace sorvel
