#pragma once

#include "device/KXDeviceInfoModel.h"

#include <QJsonObject>

namespace sorvel {

template <class T>
class SharedInstance;

// Holds the description of the connected device, and loads a default description from the resource
// "device_info_default.json" through the user defaults.
class KXStoreUserInfoManager {
  public:
    static KXStoreUserInfoManager* sharedKXStoreUserInfoManager();

    KXDeviceInfoModel& deviceInfoModel() { return deviceInfoModel_; }
    void setDeviceInfoModel(const KXDeviceInfoModel& model) { deviceInfoModel_ = model; }

    // Loads the default description unless the "isOpened" flag is set.
    void getDefaultDeviceInfo();
    // Writes the first identification entry's model, user-manual and display names into the user defaults,
    // then reads them into the record.
    void storeDeviceInfo(const QJsonObject& object);
    // Fills the record from the user defaults.
    void getDeviceInfo();
    void getNetWorkDeviceInfoWithModel(qint32) {}

    // The text form of a USB id in the record: "0X1EA7".
    static QString idText(quint16 id);

  private:
    friend class SharedInstance<KXStoreUserInfoManager>;
    KXStoreUserInfoManager() = default;

    KXDeviceInfoModel deviceInfoModel_;
};

}  // namespace sorvel
