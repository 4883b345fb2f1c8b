#pragma once

#include "device/KeyDispatcher.h"

#include <utility>
#include <vector>

namespace sorvel::test {

// Records every key code the device links hand over, with its Bluetooth flag.
class RecordingKeyDispatcher : public KeyDispatcher {
  public:
    void pressEventHandle(PressType code, bool fromBluetooth) override {
        calls.emplace_back(code, fromBluetooth);
    }
    std::vector<std::pair<PressType, bool>> calls;
};

}  // namespace sorvel::test
