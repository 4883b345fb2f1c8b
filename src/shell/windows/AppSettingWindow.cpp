/*
 * Builds the settings window from two grid panels and wires each control to an action method.
 * Settings are read from and written to LanguageManger. A language change is confirmed in an alert
 * and then restarts the program through the AppLifecycle seam. Clearing the cache calls the
 * replaceable clearWebData_. Exporting the log snapshots the file and saves it through the
 * SavePanel seam. The constructor must call init_ui before refreshUI, because refreshUI uses the
 * widgets that init_ui creates.
 */
#include "shell/windows/AppSettingWindow.h"

#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "platform/AppLifecycle.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/SavePanel.h"
#include "platform/Seam.h"
#include "shell/login/LoginItem.h"
#include "shell/services/KXAlertViewManager.h"
#include "shell/services/KXToastManager.h"
#include "shell/services/ShellStrings.h"
#include "shell/services/WindowPlacement.h"
#include "shell/version/CheckVersionHelper.h"
#include "shell/windows/BuildVersion.h"
#include "shell/windows/WindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace sorvel {

namespace {

// The web pages' HTTP cache, cookies and visited links. Local storage is kept by this web engine version.
void clearWebEngineData() {
    // Only the default profile is cleared, so pages on any other profile keep their data.
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    profile->clearHttpCache();
    profile->cookieStore()->deleteAllCookies();
    profile->clearAllVisitedLinks();
}

}  // namespace

AppSettingWindow::AppSettingWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), clearWebData_(clearWebEngineData) {
    init_ui();
    init_data();
    refreshUI();
}

void AppSettingWindow::init_ui() {
    setObjectName(QStringLiteral("AppSettingWindow"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#AppSettingWindow { background: #F3F3F3; }"
                       "#centerView, #versionView { background: white; border-radius: 8px; }"
                       "QLabel { color: #333333; }"));
    titleLab_ = makeWindowTitle(this);

    auto* centerView = makeWindowPanel(this, QStringLiteral("centerView"));
    openLab_ = new QLabel(centerView);
    switBtn_ = new QCheckBox(centerView);
    // The switch starts from the stored start-at-login setting.
    switBtn_->setChecked(LanguageManger::sharedLanguageManger()->bootUpSwitch());
    clearLaber_ = new QLabel(centerView);
    clearBtn_ = new QPushButton(centerView);
    languageLab_ = new QLabel(centerView);
    languagePopBtn_ = new QComboBox(centerView);
    qyLab_ = new QLabel(centerView);
    qyPopBtn_ = new QComboBox(centerView);
    auto* rows = new QGridLayout(centerView);
    rows->addWidget(openLab_, 0, 0);
    rows->addWidget(switBtn_, 0, 1, Qt::AlignRight);
    rows->addWidget(clearLaber_, 1, 0);
    rows->addWidget(clearBtn_, 1, 1, Qt::AlignRight);
    rows->addWidget(languageLab_, 2, 0);
    rows->addWidget(languagePopBtn_, 2, 1);
    rows->addWidget(qyLab_, 3, 0);
    rows->addWidget(qyPopBtn_, 3, 1);

    auto* versionView = makeWindowPanel(this, QStringLiteral("versionView"));
    appVerLab_ = new QLabel(versionView);
    currLab_ = new QLabel(versionView);
    versionLab_ = new QLabel(versionView);
    versionLab_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    updateBtn_ = new QPushButton(versionView);
    deriveLogBtn_ = new QPushButton(versionView);
    auto* versionRows = new QGridLayout(versionView);
    versionRows->addWidget(appVerLab_, 0, 0, 1, 2);
    versionRows->addWidget(currLab_, 1, 0);
    versionRows->addWidget(versionLab_, 1, 1);
    versionRows->addWidget(updateBtn_, 2, 0);
    versionRows->addWidget(deriveLogBtn_, 2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->addWidget(titleLab_);
    layout->addWidget(centerView);
    layout->addWidget(versionView);
    resize(460, 400);

    // clicked, unlike toggled, is not emitted by setChecked, so setting the initial state above
    // does not rewrite the setting.
    connect(switBtn_, &QCheckBox::clicked, this, [this] { switchAction(); });
    // activated fires only on a user's choice, so the setCurrentIndex calls in refreshUI never
    // raise the restart alert or store a region.
    connect(languagePopBtn_, &QComboBox::activated, this, [this](int index) { selectLanguageAction(index); });
    connect(qyPopBtn_, &QComboBox::activated, this, [this](int index) { selectRegionAction(index); });
    connect(clearBtn_, &QPushButton::clicked, this, [this] { clearWebCach(); });
    connect(updateBtn_, &QPushButton::clicked, this, [this] { checkAction(); });
    connect(deriveLogBtn_, &QPushButton::clicked, this, [this] { deriveAction(); });
}

void AppSettingWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window is centred on every show, after the base class has handled the event.
    centreOnHomeWindow(this);
}

void AppSettingWindow::init_data() {
    versionLab_->setText(buildVersionText());
}

void AppSettingWindow::refreshUI() {
    LanguageManger* settings = LanguageManger::sharedLanguageManger();
    // Both lists are cleared before they are filled, so calling this again does not duplicate
    // their items.
    languagePopBtn_->clear();
    languagePopBtn_->addItems(settings->uiLanguageArray());
    languagePopBtn_->setCurrentIndex(static_cast<int>(settings->uiLanguageIndex()));
    qyPopBtn_->clear();
    // The item's position is the stored region index (0 and 1), because selectRegionAction stores
    // the chosen position as the index.
    qyPopBtn_->addItems({shellText("中国大陆"), shellText("海外")});
    qyPopBtn_->setCurrentIndex(static_cast<int>(settings->regionIndex()));
    setWindowTitle(shellText("软件设置"));
    titleLab_->setText(windowTitle());
    openLab_->setText(shellText("开机启动"));
    clearLaber_->setText(shellText("清除缓存"));
    languageLab_->setText(shellText("界面语言"));
    qyLab_->setText(shellText("所在区域"));
    appVerLab_->setText(shellText("软件版本"));
    currLab_->setText(shellText("当前版本"));
    clearBtn_->setText(shellText("清除"));
    updateBtn_->setText(shellText("检查更新"));
    deriveLogBtn_->setText(shellText("导出日志"));
}

void AppSettingWindow::switchAction() {
    // The setting is stored first, then applied to the login item, using the box's state after the
    // click.
    LanguageManger::sharedLanguageManger()->setBootUpSwitch(switBtn_->isChecked());
    LoginItem::setttingBootUpAction();
}

void AppSettingWindow::selectLanguageAction(int index) {
    KXAlertViewManager::showDoubleBtnAlertViewWithTitle(
        QStringLiteral("提示"), shellText("切换语音，需要重新启动应用"), shellText("取消"), shellText("确定"),
        [index](int response) {
            // Only the kFirstButton response goes on; any other response is logged and changes
            // nothing.
            if (response != KXAlertViewManager::kFirstButton) {
                KXLog("All Other return code %1", response);
                return;
            }
            LanguageManger* settings = LanguageManger::sharedLanguageManger();
            // A negative index is ignored, and an unchanged index is not rewritten, but the
            // notification and the restart still happen.
            if (index >= 0 && static_cast<uint>(index) != settings->uiLanguageIndex()) {
                settings->setUiLanguageIndex(static_cast<uint>(index));
            }
            NotificationCenter::defaultCenter().post(QStringLiteral("SetLanguageNotification"));
            // The new instance is started first, so the user is never left without the program; it waits
            // until this one has ended.
            AppLifecycle& lifecycle = Seam<AppLifecycle>::get();
            lifecycle.relaunch();
            lifecycle.quit();
        });
}

void AppSettingWindow::selectRegionAction(int index) {
    LanguageManger* settings = LanguageManger::sharedLanguageManger();
    // The region is stored only when it changes; unlike a language change, it needs no restart.
    if (index >= 0 && static_cast<uint>(index) != settings->regionIndex()) {
        settings->setRegionIndex(static_cast<uint>(index));
    }
}

void AppSettingWindow::clearWebCach() {
    // An empty clearer is skipped, yet the success toast is shown either way.
    if (clearWebData_) {
        clearWebData_();
    }
    KXToastManager::sharedKXToastManager()->showText(QStringLiteral("清除缓存成功"));
}

// Asked for by the user, an update check that cannot run says so; the check at start only logs it.
void AppSettingWindow::checkAction() {
    // When update checking is not configured, the user gets a toast instead of a check.
    if (!CheckVersionHelper::isConfigured()) {
        KXToastManager::sharedKXToastManager()->showText(shellText("检查更新未配置"));
        return;
    }
    CheckVersionHelper::checkAppVersion();
}

void AppSettingWindow::deriveAction() {
    // The log as it is now: lines written while the dialog is open are not part of the export.
    QByteArray snapshot;
    // The whole log is read into memory; if it cannot be opened, the snapshot stays empty and an
    // empty file is offered for saving.
    QFile log(KXUserInfoData::sharedKXUserInfoData()->logFilepath());
    if (log.open(QIODevice::ReadOnly)) {
        snapshot = log.readAll();
    }
    // The snapshot is captured by value because the path may be chosen after this method returns;
    // "log" is the file extension offered.
    Seam<SavePanel>::get().chooseSavePath({QStringLiteral("log")}, [snapshot](const QString& path) {
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and replaces the target only on commit. A failed
        // open, a short write or a failed commit each stops the chain and shows an alert naming
        // the path.
        if (!file.open(QIODevice::WriteOnly) || file.write(snapshot) != snapshot.size() || !file.commit()) {
            KXLog("the log could not be exported");
            KXAlertViewManager::showSingleBtnAlertViewWithTitle(shellText("导出失败"), path,
                                                                shellText("知道了"));
        }
    });
}

}  // namespace sorvel
