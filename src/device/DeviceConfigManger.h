#pragma once

#include "platform/SharedInstance.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sorvel {

// What the program knows about each mouse model before the mouse says anything, from the device configuration
// files of the resource folder "device":
// - every ".json" file there with an "identification" array gives the USB ids and Bluetooth UUIDs the links
//   accept (read once at start-up by getAllConfigDatas());
// - "<model>_device.json" describes one model (tabs, names, manual, description, title picture, theme colour,
//   M-key short clicks), read afresh on every call for the record's current `deviceNum`;
// - "<model>_brand.png", "<model>_device.png", "<model>_service.png", "<model>_title.png" and the logos.
// Partner models get their device pages signed with secrets from services.ini ("partner/dalvo_salt",
// "partner/zephrin_key", "partner/zephrin_token").
class DeviceConfigManger {
  public:
    static DeviceConfigManger* sharedDeviceConfigManger();

    // Reads the identification lists of every configuration file. Called once at start-up.
    void getAllConfigDatas();
    // Every identification entry that has a "pid", in file order.
    QList<QJsonObject> pidList() const { return pidList_; }
    // The distinct "uuid" members of all entries.
    QStringList uuidList() const { return uuidList_; }

    // The folder of the configuration files and pictures (resources/device unless a test points elsewhere).
    QString configFolder() const;
    void setConfigFolder(const QString& folder) { configFolder_ = folder; }

    // The current model's configuration: empty when its file is missing or unreadable, nothing when it is not
    // a JSON object.
    static std::optional<QJsonObject> getDeviceConfigData();
    static std::optional<QJsonObject> getDeviceConfigDataWith(const QString& name);
    // The model's tabs ("tabName", "url", "encryptParam"); empty when it has none.
    static QJsonArray getDeviceTabs();
    // "displayName" "cn" when the interface language is simplified Chinese, else "en"; null when missing.
    static QString getDisplayName();
    // "userManual" "cn" whatever the interface language, or "".
    static QString getUserManualUrl();
    static QString getDeviceDesc();
    // "<model>_title" when the configuration names a title picture, else "".
    static QString getTitleImage();
    static QString getDeviceBrandImageBase64Str();
    static QString getDeviceImageBase64Str();
    static QString getServiceImageBase64Str();
    // The resource name of the service picture, "<model>_service.png".
    static QString getAboutImageStr();
    // The picture as Base64 PNG text in lines of 64 characters joined by CR LF; null when there is no
    // picture.
    static QString getImageStr(const QString& name);
    // Path of a picture by name ("265_title" or "265_title.png"); empty when there is none.
    static QString imagePath(const QString& name);
    static QString getThemeColorName();
    static QColor getThemeColor();
    static QImage getLogoImage();
    static bool isKeyShortClick();
    static bool showHiddenTab() { return isKeyShortClick(); }
    // Models 30, 78 and 262 belong to the partner Zephrin.
    static bool isZephrin();
    // A tab name in the web-page language, when the start-up language dictionaries know it.
    static QString getTabName(const QString& name);
    // The address to load for a tab: signed for the partner keys "Dalvo" and "Zephrin", else unchanged.
    // The result carries a signature and must not be logged.
    static QString getUrl(const QString& url, const QString& encryptParam);
    // The bytes XORed with the Zephrin key, repeated.
    static QByteArray xor_encrypt(const QByteArray& bytes);
    // "deviceDesc.json" of the folder, or an empty object.
    static QJsonObject getDeviceDescDatas();

  private:
    friend class SharedInstance<DeviceConfigManger>;
    DeviceConfigManger() = default;

    QString configFolder_;
    QList<QJsonObject> pidList_;
    QStringList uuidList_;
};

}  // namespace sorvel
