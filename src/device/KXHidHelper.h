#pragma once

#include "platform/SharedInstance.h"

#include <QByteArray>

namespace sorvel {

// Builds the command reports that go to the mouse: report id 0x0A, the number of bytes after byte 0, the
// command and its arguments. Each builder returns new bytes and sends nothing; the caller hands them to a
// link.
class KXHidHelper {
  public:
    static KXHidHelper* sharedManager();

    // 0A 04 A0 00 00: ask for the device-information reply.
    QByteArray sendGetBleInfo() const;
    // 0A 03 22 n: set the DPI step; n is the low 8 bits of the sensor's DPI code.
    QByteArray sendSetDpiNum(int dpiCode) const;
    // 0A 03 23 n: turn the URL key on (1) or off (0).
    QByteArray sendSetURLState(int state) const;
    // 0A 05 A1 00 28 03: type Return.
    QByteArray sendEnter() const;
    // 0A 05 A1 00 2A 03: type Backspace.
    QByteArray sendDel() const;
    // 0A 05 A1 08 19 01: type Command-V (left GUI + V).
    QByteArray sendControlV() const;
    // 0F 03 21 n: set the lighting. Nothing sends it; the report id the mouse expects for it is unknown.
    QByteArray sendSetLedState(int state) const;

  private:
    friend class SharedInstance<KXHidHelper>;
    KXHidHelper() = default;
};

}  // namespace sorvel
