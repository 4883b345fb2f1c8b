#pragma once

namespace sorvel {

// The desktop's Bluetooth settings, where the user can switch Bluetooth on and see its devices.
class BluetoothSettings {
  public:
    virtual ~BluetoothSettings() = default;
    // Whether this desktop has a Bluetooth settings program that can be opened.
    virtual bool canOpen() const = 0;
    // Opens it; false when it could not be started.
    virtual bool open() = 0;
};

}  // namespace sorvel
