/*
 * A window that flashes mouse firmware over Bluetooth. refreshDatas takes the newest version and
 * download address, shows both versions and starts fetching the file; the fetch callback stores
 * the local path. The upgrade button rereads and rechecks that file, puts the Bluetooth service
 * into its update state, makes this window the shared OTA updater's delegate and starts the
 * update. The delegate callbacks then drive the progress bar and text, and switch the update state
 * off again on completion or failure. The destructor clears the delegate only while it still
 * points at this window.
 */
#include "device/firmware/AppUpdateWindowController.h"

#include "device/BluetoothService.h"
#include "device/firmware/FirmwareFileStore.h"
#include "device/firmware/OTAManagerTest.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/Log.h"
#include "shell/services/WindowPlacement.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvel {

namespace {

// For example, progress 42.5 sets the bar to 4250.
constexpr int kProgressSteps = 10000;  // the bar shows hundredths of a percent

QString localized(const char* source) {
    return XRLLocalizedString::xrlAppLocalizedString(QString::fromUtf8(source));
}

}  // namespace

AppUpdateWindowController::AppUpdateWindowController(QWidget* parent)
    : QWidget(parent, Qt::Window), network_(std::make_unique<QNetworkAccessManager>()) {
    init_ui();
}

AppUpdateWindowController::~AppUpdateWindowController() {
    // exists() avoids creating the updater just to check it. Clearing only a delegate that still
    // points here leaves any later window that took over registered.
    if (SharedInstance<OTAManagerTest>::exists() && OTAManagerTest::sharedManager()->delegate() == this) {
        OTAManagerTest::sharedManager()->setDelegate(nullptr);
    }
}

void AppUpdateWindowController::init_ui() {
    setWindowTitle(localized("固件升级"));
    setObjectName(QStringLiteral("AppUpdateWindowController"));
    setStyleSheet(
        QStringLiteral("#AppUpdateWindowController { background: white; }"
                       "QLabel { color: #333333; }"
                       "QPushButton#sureBtn { background: #FF8C00; color: white; border-radius: 10px; "
                       "padding: 6px 18px; }"
                       "QPushButton#cancelBtn { background: #B0B0B0; color: white; border-radius: 10px; "
                       "padding: 6px 18px; }"));
    // Without this attribute a plain QWidget does not paint the style sheet's white background.
    setAttribute(Qt::WA_StyledBackground);
    titleLab_ = new QLabel(localized("固件升级"), this);
    QFont titleFont = titleLab_->font();
    titleFont.setPixelSize(18);
    titleFont.setBold(true);
    titleLab_->setFont(titleFont);
    currentNumLab_ = new QLabel(this);
    nowNumLab_ = new QLabel(this);
    progressV_ = new QProgressBar(this);
    progressV_->setRange(0, kProgressSteps);
    progressV_->setTextVisible(false);
    progressLab_ = new QLabel(this);
    cancelBtn_ = new QPushButton(localized("取消"), this);
    cancelBtn_->setObjectName(QStringLiteral("cancelBtn"));
    sureBtn_ = new QPushButton(localized("升级"), this);
    sureBtn_->setObjectName(QStringLiteral("sureBtn"));

    auto* versions = new QGridLayout;
    versions->addWidget(new QLabel(localized("当前版本"), this), 0, 0);
    versions->addWidget(currentNumLab_, 0, 1);
    versions->addWidget(new QLabel(localized("最新版本"), this), 1, 0);
    versions->addWidget(nowNumLab_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelBtn_);
    buttons->addWidget(sureBtn_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(titleLab_);
    layout->addLayout(versions);
    layout->addWidget(progressV_);
    layout->addWidget(progressLab_);
    layout->addLayout(buttons);
    resize(420, 240);

    // Using this as the context ends both connections with the window.
    connect(sureBtn_, &QPushButton::clicked, this, [this] { updateAction(); });
    connect(cancelBtn_, &QPushButton::clicked, this, [this] { cancelAction(); });
}

void AppUpdateWindowController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs after the base handling on every show, not only the first.
    centreOnHomeWindow(this);
}

void AppUpdateWindowController::refreshDatas(const QVariantMap& result) {
    url_ = result.value(QStringLiteral("url")).toString();
    nowNumLab_->setText(result.value(QStringLiteral("version")).toString());
    currentNumLab_->setText(KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->softwareVersion());
    // Each refresh starts a new download from the address just read.
    saveFile();
}

void AppUpdateWindowController::saveFile() {
    // Cleared first, so the upgrade button does nothing until this fetch succeeds. An empty
    // address leaves it that way.
    filePath_.clear();
    if (url_.isEmpty()) {
        return;
    }
    // Counts fetches in flight; the callback decrements it whether or not the fetch succeeds.
    ++fetching_;
    FirmwareFileStore::fetch(network_.get(), QUrl(url_), [this](const QString& path, const QString& problem) {
        --fetching_;
        // An empty path means the fetch failed, with the reason in problem; the previous path
        // stays cleared.
        if (path.isEmpty()) {
            KXLog("the firmware file cannot be fetched: %1", problem);
            progressLab_->setText(localized("固件下载失败"));
            return;
        }
        filePath_ = path;
    });
}

void AppUpdateWindowController::updateAction() {
    if (filePath_.isEmpty()) {
        return;
    }
    QFile file(filePath_);
    // A file that cannot be opened or is too large stops the upgrade without a message; the size
    // cap also bounds the readAll below.
    if (!file.open(QIODevice::ReadOnly) || file.size() > FirmwareFileStore::kMaxImageBytes) {
        return;
    }
    const QByteArray image = file.readAll();
    if (!FirmwareFileStore::imageProblem(image).isEmpty()) {
        // Changed on disk since it was checked: never flashed.
        KXLog("the firmware file %1 cannot be flashed: %2", filePath_,
              FirmwareFileStore::imageProblem(image));
        return;
    }
    BluetoothService* link = BluetoothService::sharedManager();
    // The update state is entered before the updater starts; both the completion and the failure
    // handler switch it off.
    link->TestMethodWithState(true);
    OTAManagerTest* updater = OTAManagerTest::sharedManager();
    // The delegate is set before the data and the start, so the start callback already reaches
    // this window.
    updater->setDelegate(this);
    updater->setBinData(image);
    // The peripheral and both update characteristics are taken from the Bluetooth service as they
    // are at this moment.
    updater->startUpdateOTA(link->discoveredPeripheral(), link->OTAWriteCharacteristic(),
                            link->OTAReadCharacteristic());
}

void AppUpdateWindowController::cancelAction() {
    // Only hides the window: an update already running goes on and still reports to this delegate.
    hide();
}

void AppUpdateWindowController::onOTAUpdateStart(OTAManagerTest*) {
    KXLog("KXOTA准备开始升级");
}

void AppUpdateWindowController::onOTAUpdateStatusDidChange(OTAManagerTest*, float progress) {
    KXLog("KXOTA当前进度：%1", QString::number(progress, 'f', 2));
    progressV_->setValue(qRound(progress * kProgressSteps / 100));
    // Two decimals are kept, so 42.5 reads "42.50%".
    progressLab_->setText(QString::asprintf("%.2f%%", static_cast<double>(progress)));
}

void AppUpdateWindowController::onOTAUpdateStatusCompletion(OTAManagerTest*) {
    KXLog("KXOTA升级完成");
    progressLab_->setText(QStringLiteral("升级完成"));
    BluetoothService::sharedManager()->TestMethodWithState(false);
}

void AppUpdateWindowController::onOTAUpdateStatusFailure(OTAManagerTest*, const OTAError& error) {
    // The update state ends first, just as on completion.
    BluetoothService::sharedManager()->TestMethodWithState(false);
    KXLog("OTA升级出错 ： %1", error.localizedDescription());
    // The progress shown so far stays; the text says that the update stopped.
    progressLab_->setText(localized("升级失败") + QStringLiteral(" (") + error.message + QLatin1Char(')'));
}

}  // namespace sorvel
