#pragma once

#include "device/KeyDispatcher.h"

#include <utility>
#include <vector>

namespace sorvel::test {

// Records every key code the device links hand over, with its Bluetooth flag, and every link they lose.
class RecordingKeyDispatcher : public KeyDispatcher {
  public:
    void pressEventHandle(PressType code, bool fromBluetooth) override {
        calls.emplace_back(code, fromBluetooth);
    }
    void keyLinkLost(bool bluetooth) override { linksLost.push_back(bluetooth); }
    std::vector<std::pair<PressType, bool>> calls;
    std::vector<bool> linksLost;  // the flag of every lost link, in order
};

}  // namespace sorvel::test
