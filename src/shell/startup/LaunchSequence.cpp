#include "shell/startup/LaunchSequence.h"

#include "device/BluetoothService.h"
#include "device/DeviceConfigManger.h"
#include "device/UsbManager.h"
#include "foundation/KXGetSystemIpScene.h"
#include "foundation/KXHttpRequestManager.h"
#include "foundation/KXUserInfoData.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/ServiceSettings.h"
#include "shell/keys/GlobalKeys.h"
#include "shell/login/LoginItem.h"
#include "shell/services/AppDelegate.h"
#include "shell/startup/LanguageBootstrap.h"
#include "shell/startup/LogFile.h"

#include <QApplication>
#include <QIcon>

namespace sorvel {

namespace {
// The services.ini setting of the crash-report endpoint.
constexpr const char* kCrashDsnKey = "crash_report/dsn";
}  // namespace

LaunchSequence::LaunchSequence(std::function<void()> startLinks) : startLinks_(std::move(startLinks)) {}

LaunchSequence::~LaunchSequence() {
    if (openAppObserver_ != 0) {
        NotificationCenter::defaultCenter().removeObserver(openAppObserver_);
    }
}

bool LaunchSequence::claimSingleInstance() {
    return instance_.claim([] {
        QWidget* window = AppDelegate::shared()->homeWc()->window();
        AppDelegate::shared()->applicationShouldHandleReopen(window->isVisible() && !window->isMinimized());
    });
}

void LaunchSequence::startDeviceLinks() {
    BluetoothService::sharedManager();
    UsbManager::sharedUsbManager();
}

void LaunchSequence::applicationDidFinishLaunching() {
    LogFile::redirectNSlogToDocumentFolder();
    DeviceConfigManger::sharedDeviceConfigManger()->getAllConfigDatas();
    QApplication::setWindowIcon(QIcon(Resources::path("icons/sorvel.png")));
    AppDelegate::shared()->homeWc()->window()->show();
    LanguageBootstrap::getLanguagConfig(startLinks_);
    statusItem_ = std::make_unique<StatusItem>();
    GlobalKeys::shared()->keyboardEnentAndCheckSystemAuthorize();
    LoginItem::setttingBootUpAction();
    checkUpdate();
    openAppObserver_ = NotificationCenter::defaultCenter().addObserver(
        "OpenAppNotification", [](const Notification&) { AppDelegate::shared()->openApp(); });
    startCrashReporting();
}

void LaunchSequence::checkUpdate() {}

void LaunchSequence::getSystemIpFromSercvice() {
    KXHttpRequestManager::sharedKXHttpRequestManager()->httpRequestWithScene(
        std::make_shared<KXGetSystemIpScene>(), [](bool ok, const QVariant& payload) {
            KXUserInfoData::sharedKXUserInfoData()->setNetIPAddress(
                ok ? payload.toMap().value("msg").toString() : QStringLiteral("中国"));
        });
}

void LaunchSequence::startCrashReporting() {
    if (!ServiceSettings::shared().has(kCrashDsnKey)) {
        KXLog("no crash-report endpoint (crash_report/dsn in services.ini): nothing is sent");
    }
}

}  // namespace sorvel
