/*
 * Drives the program's start on the main thread. An optional single-instance claim and log opening
 * come first, then applicationDidFinishLaunching brings up the services in order. The tray item
 * and the notification observer are kept for the object's lifetime. The device-link starter given
 * to the constructor is handed to the language bootstrap as its group-ended callback, so the links
 * wait for the language configurations.
 */
#include "shell/startup/LaunchSequence.h"

#include "device/BluetoothService.h"
#include "device/DeviceConfigManger.h"
#include "device/UsbManager.h"
#include "foundation/KXGetSystemIpScene.h"
#include "foundation/KXHttpRequestManager.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/crash/CrashReportClient.h"
#include "foundation/crash/MMCrash.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "shell/keys/GlobalKeys.h"
#include "shell/login/LoginItem.h"
#include "shell/services/AppDelegate.h"
#include "shell/startup/LanguageBootstrap.h"
#include "shell/startup/LogFile.h"
#include "shell/version/CheckVersionHelper.h"

#include <QApplication>
#include <QIcon>

namespace sorvel {

LaunchSequence::LaunchSequence(std::function<void()> startLinks) : startLinks_(std::move(startLinks)) {}

LaunchSequence::~LaunchSequence() {
    // A zero token means applicationDidFinishLaunching never registered the observer, so there is
    // nothing to remove.
    if (openAppObserver_ != 0) {
        NotificationCenter::defaultCenter().removeObserver(openAppObserver_);
    }
}

bool LaunchSequence::claimSingleInstance() {
    return instance_.claim([] {
        QWidget* window = AppDelegate::shared()->homeWc()->window();
        // Passes true only when the home window is visible and not minimized.
        AppDelegate::shared()->applicationShouldHandleReopen(window->isVisible() && !window->isMinimized());
    });
}

void LaunchSequence::startDeviceLinks() {
    // Each shared accessor is called only for its side effects; the returned instances are not
    // used.
    BluetoothService::sharedManager();
    UsbManager::sharedUsbManager();
}

QString LaunchSequence::openRunLog() {
    logPath_ = LogFile::redirectNSlogToDocumentFolder();
    return logPath_;
}

void LaunchSequence::applicationDidFinishLaunching() {
    // Keeps a log already opened by openRunLog instead of opening a second file.
    if (logPath_.isEmpty()) {
        openRunLog();
    }
    KXUserInfoData::sharedKXUserInfoData()->setLogFilepath(logPath_);
    DeviceConfigManger::sharedDeviceConfigManger()->getAllConfigDatas();
    QApplication::setWindowIcon(QIcon(Resources::path("icons/sorvel.png")));
    AppDelegate::shared()->homeWc()->window()->show();
    LanguageBootstrap::getLanguagConfig(startLinks_);
    statusItem_ = std::make_unique<StatusItem>();
    GlobalKeys::shared()->keyboardEnentAndCheckSystemAuthorize();
    LoginItem::setttingBootUpAction();
    checkUpdate();
    // The token is kept so that the destructor can remove the observer.
    openAppObserver_ = NotificationCenter::defaultCenter().addObserver(
        "OpenAppNotification", [](const Notification&) { AppDelegate::shared()->openApp(); });
    startCrashReporting();
}

// In the background: the interface never waits for the store.
void LaunchSequence::checkUpdate() {
    CheckVersionHelper::checkAppVersion();
}

void LaunchSequence::getSystemIpFromSercvice() {
    KXHttpRequestManager::sharedKXHttpRequestManager()->httpRequestWithScene(
        std::make_shared<KXGetSystemIpScene>(), [](bool ok, const QVariant& payload) {
            // When the request fails, the stored address falls back to a fixed text.
            KXUserInfoData::sharedKXUserInfoData()->setNetIPAddress(
                ok ? payload.toMap().value("msg").toString() : QStringLiteral("中国"));
        });
}

// The reports that earlier runs left go to the configured endpoint; without one nothing leaves the machine.
void LaunchSequence::startCrashReporting() {
    CrashReportClient::sendStoredReports(
        KXHttpRequestManager::sharedKXHttpRequestManager()->urlSessionManager(), MMCrash::crashDirectory());
}

}  // namespace sorvel
