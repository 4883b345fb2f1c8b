#pragma once

#include <QString>

namespace sorvel {

// A description of the connected device as text fields. The USB link writes the receiver's ids here; the
// other fields come from the default description's loading chain.
struct KXDeviceInfoModel {
    qint32 model = 0;
    QString pid;  // "0X" and at least two upper-case hex digits
    QString vid;
    QString displayName_cn;
    QString displayName_en;
    QString userManual_cn;
    QString userManual_en;
    QString serviceImage;
    QString brandImage;
    QString tabImage;
    QString productImage;
    QString protocol;
};

}  // namespace sorvel
