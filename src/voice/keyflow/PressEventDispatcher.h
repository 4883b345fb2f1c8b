#pragma once

#include "device/KeyDispatcher.h"

namespace sorvel {

// The device links' key dispatcher: hands each code with its link to the shared PressEventManager.
class PressEventDispatcher : public KeyDispatcher {
  public:
    void pressEventHandle(PressType code, bool fromBluetooth) override;
    void keyLinkLost(bool bluetooth) override;
};

}  // namespace sorvel
