#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace sorvel {

// The addresses of a firmware update and the data of the mouse's last answer.
struct OVKTrunk {
    quint8 rsp_code = 0;
    quint32 base_addr = 0;        // start of the firmware area, from the first answer
    quint32 erase_base_addr = 0;  // the next sector to erase
    QByteArray rsp_data;          // bytes 4 to 7 of the last answer
    quint32 update_addr = 0;      // the next piece to write
};

}  // namespace sorvel
