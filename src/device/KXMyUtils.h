#pragma once

#include <QtGlobal>

namespace sorvel {

class KXMyUtils {
  public:
    // The connection mode from both links, stored in the mouse record: 3 both, 2 Bluetooth, 1 USB receiver,
    // 0 none. A link that was never created counts as not connected (asking does not create it).
    static qint64 getsTheConnectionModeOfTheCurrentDevice();
};

}  // namespace sorvel
