// The requests for the connected mouse's data, the application's data and the language lists.
#include "shell/bridge/ApplicationManager.h"

#include "device/BluetoothService.h"
#include "device/DeviceConfigManger.h"
#include "device/DpiManger.h"
#include "device/KXHidHelper.h"
#include "device/KXMyUtils.h"
#include "device/UsbManager.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "platform/Log.h"
#include "platform/ServiceSettings.h"

#include <QCoreApplication>

namespace sorvel {

namespace {
// One engine the pages can pick: key names it in requests and in the setting keys, chineseName is
// the text passed to the translation lookup for display, defaultHost is used when no host is
// configured, and path follows the host to form the query prefix.
struct SearchEngine {
    const char* key;
    const char* chineseName;
    const char* defaultHost;
    const char* path;
};
// The order here is the order of getSearchEngineList's answer and of the search in
// searchEngineHost.
const SearchEngine kSearchEngines[] = {
    {"baidu", "百度", "www.baidu.com", "/s?wd="},
    {"google", "谷歌", "www.google.com", "/search?q="},
    {"yahoo", "雅虎", "search.yahoo.com", "/search?p="},
};

// A picture or text that the device configuration may lack, as the empty text.
QString orEmpty(const QString& text) {
    // Only a null text is replaced: the page then gets "" for a missing picture or address, and
    // any other text, empty or not, passes unchanged.
    return text.isNull() ? QStringLiteral("") : text;
}
}  // namespace

QString ApplicationManager::searchEngineHost(const QString& engine) {
    for (const SearchEngine& known : kSearchEngines) {
        if (engine == QLatin1String(known.key)) {
            const QString host =
                ServiceSettings::shared().value(QString("search_engines/%1_host").arg(engine));
            return host.isEmpty() ? QString::fromLatin1(known.defaultHost) : host;
        }
    }
    // An engine outside the table gives the null text.
    return {};
}

QJsonArray ApplicationManager::getDpiConfig() {
    // The DPI steps come in the order the DPI manager keeps them; their positions are the indices
    // that getHardwareSetting reports.
    const QStringList steps = DpiManger::sharedDpiManger()->getMouseDpiArray();
    KXLog("dpi list : %1", steps.join(','));
    return QJsonArray::fromStringList(steps);
}

QJsonArray ApplicationManager::getLanguageDicList(const QString& request) {
    const BridgeParameters parameters = getParamsWithUrlString(request);
    const QString type = parameters.value("type");
    // LanguageManger's list kinds are passed on as plain ints.
    int kind = 0;  // names no list: an empty answer
    if (type == "asr") {
        kind = LanguageManger::AsrLanguages;
    } else if (type == "trans") {
        kind = LanguageManger::TransLanguage;
    }
    LanguageManger* languages = LanguageManger::sharedLanguageManger();
    // The "from" value is stored before the list is built, so "…?type=asr&from=X" both changes the
    // audio language and gets the list as it stands after the change.
    if (parameters.contains("from")) {
        languages->setAudioLanguage(parameters.value("from"));
    }
    return QJsonArray::fromVariantList(languages->getLanguageDicListWith(kind));
}

QJsonArray ApplicationManager::getTransFromLanguageDicList() {
    return QJsonArray::fromVariantList(
        LanguageManger::sharedLanguageManger()->getLanguageDicListWith(LanguageManger::TransFromLanguage));
}

QJsonArray ApplicationManager::getSearchEngineList() {
    const LanguageManger* languages = LanguageManger::sharedLanguageManger();
    QJsonArray list;
    for (const SearchEngine& engine : kSearchEngines) {
        list.append(QJsonObject{
            {"name", languages->getTransLanguage(QString::fromUtf8(engine.chineseName))},
            {"url", "https://" + searchEngineHost(QString::fromLatin1(engine.key)) +
                        QString::fromLatin1(engine.path)},
        });
    }
    return list;
}

QJsonObject ApplicationManager::getProductInfo() {
    QJsonObject info{
        {"brandImage", orEmpty(DeviceConfigManger::getDeviceBrandImageBase64Str())},
        {"device", "v8"},
        {"displayName", QStringLiteral("鼠标")},
        {"productDesc1", orEmpty(DeviceConfigManger::getDeviceDesc())},
        {"productImage", orEmpty(DeviceConfigManger::getDeviceImageBase64Str())},
        {"serviceImage", orEmpty(DeviceConfigManger::getServiceImageBase64Str())},
        {"userManual", orEmpty(DeviceConfigManger::getUserManualUrl())},
        {"mKeyShortClick", DeviceConfigManger::isKeyShortClick()},
    };
    // "backgroundColor" is only present when a theme colour is configured, so its absence stands
    // for no theme colour.
    const QString color = DeviceConfigManger::getThemeColorName();
    if (!color.isEmpty()) {
        info.insert("backgroundColor", color);
    }
    return info;
}

// The state goes to the mouse as 1 or 0 over the current link: through UsbManager over the
// receiver, or as a packet built by KXHidHelper and sent by BluetoothService over Bluetooth.
void ApplicationManager::sendUrlKeyState(bool on) {
    const int state = on ? 1 : 0;
    switch (KXMyUtils::getsTheConnectionModeOfTheCurrentDevice()) {
        case KXMouseInfoItem::kConnectedOverReceiver:
            UsbManager::sharedUsbManager()->sendUrlState(state);
            break;
        case KXMouseInfoItem::kConnectedOverBluetooth:
            BluetoothService::sharedManager()->sendData(KXHidHelper::sharedManager()->sendSetURLState(state));
            break;
        default:  // no link, or both: only the setting changes
            break;
    }
}

// With parameters this is a write, and without any it is a read of the mouse's current step. In a
// write, "dpiIndex" stays 0 unless a listed step was applied, and "dpi" echoes the requested text.
QJsonObject ApplicationManager::getHardwareSetting(const QString& request) {
    const BridgeParameters parameters = getParamsWithUrlString(request);
    DpiManger* dpi = DpiManger::sharedDpiManger();
    LanguageManger* settings = LanguageManger::sharedLanguageManger();
    QString step;
    qsizetype index = 0;
    if (!parameters.isEmpty()) {
        step = parameters.value("dpi");
        if (parameters.contains("enableOpenUrl")) {
            settings->setEnableOpenUrl(bridgeBoolean(parameters.value("enableOpenUrl")));
            // The stored value, read back, is what reaches the mouse, so the device and the
            // setting agree.
            sendUrlKeyState(settings->enableOpenUrl());
        }
        // A value without "dpi", or no "dpi" parameter at all, sends nothing to the mouse.
        if (step.contains("dpi")) {
            const qsizetype found = dpi->getIndexWithDpiString(step);
            if (found == DpiManger::NotFound) {
                KXLog("no DPI step %1 in the list; nothing sent", step);
            } else {
                index = found;
                dpi->setDpiNumByIndex(index);
            }
        }
    } else {
        const QStringList steps = dpi->getMouseDpiArray();
        index = dpi->getIndexWithDpiNum(
            static_cast<int>(KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->dpi()));
        // The bounds check gives the empty step for any index outside the list, negative included,
        // while "dpiIndex" still reports that index.
        step = index >= 0 && index < steps.size() ? steps[index] : QString("");
    }
    return QJsonObject{
        {"dpi", step.isNull() ? QStringLiteral("") : step},
        {"dpiIndex", static_cast<qint64>(index)},
        {"enableLight", -1},
        {"enableOpenUrl", settings->enableOpenUrl()},
        {"iC", "V"},
    };
}

QJsonArray ApplicationManager::getOutputMode() {
    return QJsonArray{QJsonObject{
        {"label", LanguageManger::sharedLanguageManger()->getTransLanguage(QStringLiteral("兼容模式"))},
        {"value", "0"},
    }};
}

QJsonObject ApplicationManager::checkDeviceStatus() {
    return {};
}

QJsonObject ApplicationManager::getOneKeyDetect() {
    return {{"desc", "1111"}, {"deviceCode", 0}, {"deviceError", 0}};
}

QJsonObject ApplicationManager::getAppSetting() {
    const QString version = QCoreApplication::applicationVersion();
    // The version appears twice in "version": "2.1" gives "2.1 (2.1)".
    return QJsonObject{
        {"areaFlag", 1},
        {"isAutoStart", 0},
        {"version", QString("%1 (%2)").arg(version, version)},
        {"language", "zh"},
        {"langList", QJsonArray::fromVariantList(LanguageManger::sharedLanguageManger()->uiLanguageList())},
    };
}

QJsonObject ApplicationManager::getSerialNum() {
    const KXMouseInfoItem* mouse = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
    return QJsonObject{
        {"model", mouse->deviceNum()},
        {"serialNum", QString("%1(%2)").arg(mouse->sn(), QString::number(mouse->deviceNum()))},
    };
}

QJsonObject ApplicationManager::getQrCode() {
    // The service image doubles as the QR code, and is "" when the configuration has none.
    return {{"qrCode", orEmpty(DeviceConfigManger::getServiceImageBase64Str())}};
}

}  // namespace sorvel
