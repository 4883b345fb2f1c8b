/*
 * Loads the default device description into the user defaults and mirrors the stored values into
 * the in-memory KXDeviceInfoModel. getDefaultDeviceInfo leads to storeDeviceInfo, which saves and
 * synchronizes the values before getDeviceInfo reads the same keys back. A missing or non-object
 * file stops the chain with a log line and leaves both the record and the defaults untouched.
 */
#include "device/KXStoreUserInfoManager.h"

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Seam.h"
#include "platform/SharedInstance.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace sorvel {

KXStoreUserInfoManager* KXStoreUserInfoManager::sharedKXStoreUserInfoManager() {
    return &SharedInstance<KXStoreUserInfoManager>::get();
}

QString KXStoreUserInfoManager::idText(quint16 id) {
    // 0x1ea7 gives "0X1EA7"; 0xa gives "A", padded to "0A", so "0X0A".
    return "0X" + QString::number(id, 16).toUpper().rightJustified(2, '0');
}

void KXStoreUserInfoManager::getDefaultDeviceInfo() {
    // Once "isOpened" is set, the stored values are kept and the record is not refilled here
    // either.
    if (Seam<KeyValueStore>::get().value("isOpened").toBool()) {
        return;
    }
    QFile file(Resources::path("device_info_default.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        KXLog("the default device description device_info_default.json is missing");
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) {
        KXLog("the default device description device_info_default.json is not a JSON object");
        return;
    }
    storeDeviceInfo(document.object());
}

void KXStoreUserInfoManager::storeDeviceInfo(const QJsonObject& object) {
    // Only the first identification entry is read; its model may be a number or text and is stored
    // as the JSON value converted to a variant.
    const QJsonObject first = object.value("identification").toArray().first().toObject();
    KeyValueStore& defaults = Seam<KeyValueStore>::get();
    defaults.setValue("model", first.value("model").toVariant());
    const QJsonObject manual = object.value("userManual").toObject();
    const QJsonObject name = object.value("displayName").toObject();
    defaults.setValue("userManual_cn", manual.value("cn").toString());
    defaults.setValue("userManual_en", manual.value("en").toString());
    defaults.setValue("displayName_cn", name.value("cn").toString());
    defaults.setValue("displayName_en", name.value("en").toString());
    defaults.synchronize();
    getDeviceInfo();
}

void KXStoreUserInfoManager::getDeviceInfo() {
    const KeyValueStore& defaults = Seam<KeyValueStore>::get();
    // A model stored as non-numeric text reads as 0.
    deviceInfoModel_.model = defaults.value("model").toInt();
    deviceInfoModel_.displayName_cn = defaults.value("displayName_cn").toString();
    deviceInfoModel_.displayName_en = defaults.value("displayName_en").toString();
    deviceInfoModel_.userManual_cn = defaults.value("userManual_cn").toString();
    deviceInfoModel_.userManual_en = defaults.value("userManual_en").toString();
}

}  // namespace sorvel
