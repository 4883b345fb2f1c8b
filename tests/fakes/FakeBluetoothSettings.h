/*
 * Stands in for the desktop's Bluetooth settings: availability is fixed when it is built, and
 * open() counts every attempt, failed ones included.
 */
#pragma once

#include "platform/BluetoothSettings.h"

namespace sorvel::test {

class FakeBluetoothSettings : public BluetoothSettings {
  public:
    explicit FakeBluetoothSettings(bool available) : available_(available) {}
    bool canOpen() const override { return available_; }
    bool open() override {
        ++opened;
        return available_;
    }
    int opened = 0;

  private:
    bool available_;
};

}  // namespace sorvel::test
