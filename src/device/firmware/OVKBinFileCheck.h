#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace sorvel {

// The checksum that the mouse's boot loader expects with the reboot command: a running value over the image
// from offset 256 on, with the reflected CRC-32 table (polynomial 0xEDB88320) but its own index rule, a left
// shift and no final inversion. Images of 256 bytes or less give 0.
class OVKBinFileCheck {
  public:
    static qint32 crc32ForBinFile(const QByteArray& image);
};

}  // namespace sorvel
