#pragma once

#include "platform/BluetoothSettings.h"

#include <QString>
#include <QStringList>

namespace sorvel {

// The Bluetooth page of the desktop's settings: GNOME's control centre, Blueman or KDE's system settings,
// whichever is installed first in that order.
class LinuxBluetoothSettings : public BluetoothSettings {
  public:
    bool canOpen() const override;
    bool open() override;

  private:
    // The program and its arguments, or an empty list when none is installed.
    static QStringList command();
};

}  // namespace sorvel
