#pragma once

#include <QByteArray>

namespace sorvel {

// The command bytes of the USB receiver. Most are the mouse's own command reports; type modifier+V and
// lighting take other forms by receiver class (`devieType` of the mouse record), and the Morlix module asks
// for its information its own way. Each builder returns the bytes and sends nothing; UsbManager pads them to
// an 8-byte output report.
class HidOrderService {
  public:
    static QByteArray initDeviceInfo(bool isMorlix);
    static QByteArray getDpiNumOrder(int dpiCode);
    static QByteArray getCmdAndVOrder(quint8 modifier);
    static QByteArray getEnterOrder();
    static QByteArray getDelOrder();
    static QByteArray getSetURLState(int state);
    static QByteArray hidRequestWriteLedOpen(bool on);
};

}  // namespace sorvel
