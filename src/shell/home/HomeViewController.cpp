/*
 * Assembles the home window's content and routes notifications, clicks and drags through it. The
 * constructor builds the top bar and both page views, subscribes to six notifications and lays
 * out; every resize lays out again. refreshUI picks the device or no-device page and rebuilds the
 * tab strip through removeBtns and createButtons, with isRefresh_ keeping an existing strip for
 * the same model. Tab buttons are direct children of topBgView_, told apart by a "tag" property
 * counting from kFirstTabTag, and a click goes through buttonAction to refreshWebView, which loads
 * the tab's address into the AI view. Menu choices come back through menuOperationWith.
 */
#include "shell/home/HomeViewController.h"

#include "device/DeviceConfigManger.h"
#include "device/firmware/AppUpdateWindowController.h"
#include "foundation/KXHttpRequestManager.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/Seam.h"
#include "shell/home/HomeMenuView.h"
#include "shell/home/HomeTabLayout.h"
#include "shell/home/HomeWindow.h"
#include "shell/home/SecondaryWindows.h"
#include "shell/home/TranslationPanelHook.h"
#include "shell/web/HomeWebView.h"
#include "shell/web/OtherAiWebView.h"
#include "shell/web/WebScheme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWebEngineView>

namespace sorvel {

namespace {

// Dynamic property under which each tab button keeps its tag; tabButton and refreshWebView read it
// back through tagOf.
constexpr auto kTagProperty = "tag";

// A null button gives -1 and a button without the property gives 0 (an invalid QVariant converts
// to 0); neither can equal a tab tag, which starts at 240.
int tagOf(const QPushButton* button) {
    return button ? button->property(kTagProperty).toInt() : -1;
}

// The same 15-pixel font measures the titles and draws them, so a measured width matches the
// painted text.
QFont tabFont() {
    QFont font = QApplication::font();
    font.setPixelSize(15);
    return font;
}

QPushButton* makeBarButton(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(32, 32);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The settings, support and feedback windows come from whoever installed the SecondaryWindows
// seam; without one the choice is only logged, with the kind as its integer (Setting 0, Support 1,
// Feedback 2).
void showSecondaryWindow(SecondaryWindows::Kind kind) {
    if (SecondaryWindows* windows = Seam<SecondaryWindows>::tryGet()) {
        windows->showWindow(kind);
    } else {
        KXLog("window %1 is not available", static_cast<int>(kind));
    }
}

}  // namespace

HomeViewController::HomeViewController(QWidget* parent)
    : QWidget(parent),
      topView_(new QWidget(this)),
      topBgView_(new QWidget(topView_)),
      logoImageView_(new QLabel(topView_)),
      addBtn_(makeBarButton(QStringLiteral("+"), QStringLiteral("addBtn"), topView_)),
      settingBtn_(makeBarButton(QStringLiteral("☰"), QStringLiteral("settingBtn"), topView_)),
      minBtn_(makeBarButton(QStringLiteral("–"), QStringLiteral("minBtn"), topView_)),
      maxBtn_(makeBarButton(QStringLiteral("□"), QStringLiteral("maxBtn"), topView_)),
      closeBtn_(makeBarButton(QStringLiteral("×"), QStringLiteral("closeBtn"), topView_)),
      webView_(HomeWebView::sharedHomeWebView()),
      aiWebView_(new OtherAiWebView(this)),
      menuView_(new HomeMenuView(this)) {
    // Autofill paints the white palette colour behind the top bar and behind any area the page
    // views do not cover.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    buildTopBar();
    // A hidden widget takes no space in the bar's layout, so the strip stretches over the add
    // button's place.
    addBtn_->hide();

    // The home page view is not created here; making this widget its parent puts it inside the
    // window, where layoutPages sizes it.
    webView_->setParent(this);
    webView_->show();
    aiWebView_->hide();

    // The menu reports choices to this controller, stays hidden until the settings button toggles
    // it, and is filtered so that each of its resizes places it anew.
    menuView_->delegate = this;
    menuView_->hide();
    menuView_->installEventFilter(this);

    // Each handler captures this and calls the matching public method, so a notification and a
    // direct call take the same path.
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(QStringLiteral("RefreshViewNotification"), this,
                       [this](const Notification&) { refreshUI(); });
    center.addObserver(QStringLiteral("WordEnableNotification"), this,
                       [this](const Notification&) { beginGlobalEventMonitor(); });
    center.addObserver(QStringLiteral("RefreshLanguageNotification"), this,
                       [this](const Notification&) { setWebLanguage(); });
    center.addObserver(QStringLiteral("EvaluateJavaScriptNotification"), this,
                       [this](const Notification& n) { evaluateJavaScript(n); });
    center.addObserver(QStringLiteral("OpenAppNotification"), this,
                       [this](const Notification&) { openAI(); });
    center.addObserver(QStringLiteral("UpgradeFirmwareNotification"), this,
                       [this](const Notification&) { openUpgradeFirmwareView(); });
    // Applies the current translation switch once at construction; the WordEnable notification
    // repeats the same call whenever it changes.
    beginGlobalEventMonitor();
    // First layout, before any resize event has arrived.
    layoutPages();
}

HomeViewController::~HomeViewController() = default;

void HomeViewController::buildTopBar() {
    topView_->setFixedHeight(kTopBarHeight);
    topView_->setObjectName(QStringLiteral("topView"));
    topBgView_->setFixedHeight(kTopBarHeight);
    topBgView_->setObjectName(QStringLiteral("topBgView"));
    logoImageView_->setFixedWidth(120);
    logoImageView_->setAlignment(Qt::AlignCenter);
    // Logo (120 wide), then the strip with stretch 1 taking all remaining width, then the five
    // fixed 32x32 buttons.
    auto* bar = new QHBoxLayout(topView_);
    bar->setContentsMargins(12, 0, 12, 0);
    bar->setSpacing(6);
    bar->addWidget(logoImageView_);
    bar->addWidget(topBgView_, 1);
    for (QPushButton* button : {addBtn_, settingBtn_, minBtn_, maxBtn_, closeBtn_}) {
        bar->addWidget(button);
        // The clicked button is captured and compared with the member pointers in
        // rightButtonAction to pick its action.
        connect(button, &QPushButton::clicked, this, [this, button] { rightButtonAction(button); });
    }
    // The window has no system title bar: dragging the bar's background moves it.
    topView_->installEventFilter(this);
    topBgView_->installEventFilter(this);
}

void HomeViewController::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPages();
}

void HomeViewController::layoutPages() {
    topView_->setGeometry(0, 0, width(), kTopBarHeight);
    // The pages fill everything below the 60-high bar; the height is clamped at 0 so a window
    // shorter than the bar gives an empty rectangle, not a negative one. Example: a 400-high
    // window gives pages at y 60, 340 high.
    const QRect pages(0, kTopBarHeight, width(), qMax(0, height() - kTopBarHeight));
    webView_->setGeometry(pages);
    aiWebView_->setGeometry(pages);
    placeMenu();
}

void HomeViewController::placeMenu() {
    // Example: a 1000-wide controller and a 150-wide menu put the menu at x 795, y 70, just under
    // the 60-high bar.
    menuView_->move(width() - 55 - menuView_->width(), 70);
    // Raising keeps the menu above both page views, which share its parent.
    menuView_->raise();
}

bool HomeViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menuView_) {
        if (event->type() == QEvent::Resize) {
            placeMenu();  // it fits its texts anew when the language changes
        }
        // Menu events are only watched, never consumed.
        return QWidget::eventFilter(watched, event);
    }
    // Only the bar and its background strip start window drags; other watched objects get the
    // default handling.
    if (watched != topView_ && watched != topBgView_) {
        return QWidget::eventFilter(watched, event);
    }
    QWidget* window = homeWindow();
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                draggingWindow_ = true;
                // The offset between cursor and frame top-left keeps the grab point under the
                // cursor. Example: a press at (500,300) on a window at (400,250) gives (100,50);
                // moving the cursor to (600,320) moves the window to (500,270).
                dragOffset_ = mouse->globalPosition().toPoint() - window->frameGeometry().topLeft();
            }
            break;
        }
        case QEvent::MouseMove:
            if (draggingWindow_) {
                window->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragOffset_);
            }
            break;
        case QEvent::MouseButtonRelease:
            // Any release, of any button, ends the drag.
            draggingWindow_ = false;
            break;
        default:
            break;
    }
    // The base implementation returns false, so the watched widget still processes every event
    // seen here.
    return QWidget::eventFilter(watched, event);
}

// Page choice
// -------------------------------------------------------------------------------------------------

void HomeViewController::refreshUI() {
    KXMouseInfoItem* mouse = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
    // A non-empty serial number counts as a connected mouse; an empty one selects the no-device
    // state.
    const bool known = !mouse->sn().isEmpty();
    if (known) {
        KXLog("设备刷新");
        // Another model's mouse gets its own tabs, even when no empty serial came in between.
        if (isRefresh_ && tabListModel_ != mouse->deviceNum()) {
            removeBtns();
            isRefresh_ = false;
        }
        // createButtons returns at once while isRefresh_ is true, so repeated refreshes for the
        // same model keep the tabs and their selection; only the reset above forces a rebuild.
        createButtons();
        isRefresh_ = true;
    } else {
        // With no mouse the strip is emptied, so the next connected refresh builds its tabs from
        // scratch.
        removeBtns();
        isRefresh_ = false;
    }
    // Each refresh returns to the home page view and hides the AI page, whichever tab was
    // selected.
    webView_->loadPath(QLatin1String(known ? HomeWebView::kDevicePath : HomeWebView::kNoDevicePath));
    webView_->show();
    aiWebView_->hide();
    setLogo();
}

void HomeViewController::setLogo() {
    const QString title = DeviceConfigManger::getTitleImage();
    QPixmap picture;
    // A configured title image is loaded from the configuration's image path and the label narrows
    // to 45; otherwise the configuration's logo image is used at the label's current width.
    if (!title.isEmpty()) {
        picture = QPixmap(DeviceConfigManger::imagePath(title));
        logoImageView_->setFixedWidth(45);
    } else {
        picture = QPixmap::fromImage(DeviceConfigManger::getLogoImage());
    }
    // A missing file gives a null pixmap, which is not scaled; setting it leaves the label without
    // a picture.
    if (!picture.isNull()) {
        // The picture fits inside the label width by 44 (60 minus 16), keeping its proportions.
        // Example: a 200x100 logo in a 120-wide label becomes 88x44.
        picture = picture.scaled(logoImageView_->width(), kTopBarHeight - 16, Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
    }
    logoImageView_->setPixmap(picture);
}

void HomeViewController::setWebLanguage() {
    webView_->sendLanguage();
}

void HomeViewController::setWebShowFirmwareUpgrade() {
    const QString script = QStringLiteral("showFirmwareUpgrade('true');");
    webView_->evaluate(script, script);
}

void HomeViewController::evaluateJavaScript(const Notification& notification) {
    const QString message = notification.userInfo.value(QStringLiteral("message")).toString();
    // The check is run both now and again after the delay: the application must be active and the
    // AI page visible at both moments.
    const auto aiPageInFront = [this] {
        return QGuiApplication::applicationState() == Qt::ApplicationActive && !aiWebView_->isHidden();
    };
    // The message's text is not used further; only whether it is empty matters.
    if (message.isEmpty() || !aiPageInFront()) {
        return;
    }
    // The guarded pointer turns null if the controller is destroyed during the 500 ms wait, and
    // the delayed task then does nothing.
    QPointer<HomeViewController> self(this);
    Seam<Scheduler>::get().after(kReturnDelayMs, [self, aiPageInFront] {
        if (self && aiPageInFront()) {
            self->postReturnKey();
        }
    });
}

void HomeViewController::postReturnKey() {
    // Key events go to the web engine view's focus proxy when it has one, otherwise to the view
    // itself.
    QWidget* target = aiWebView_->webView()->focusProxy();
    if (!target) {
        target = aiWebView_->webView();
    }
    // A press always gets its release: a lone key-down would repeat in the page.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

void HomeViewController::openAI() {
    // The first entry is the device page, so at least two entries are needed for an AI tab; tag
    // 241 is the first AI tab.
    if (tabList().size() <= 1) {
        return;
    }
    // Without built tabs (no mouse connected) no button carries that tag and nothing happens;
    // buttonAction also ignores the tab if it is already current.
    if (QPushButton* first = tabButton(kFirstTabTag + 1)) {
        buttonAction(first);
    }
}

void HomeViewController::checkUpdate() {
    const KXMouseInfoItem* mouse = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
    // The model number is sent as decimal text, next to the mouse's firmware version.
    const QVariantMap parameters{{"model", QString::number(mouse->deviceNum())},
                                 {"firmwareVersion", mouse->softwareVersion()}};
    // The guarded pointer lets a reply that arrives after the controller is gone be ignored.
    QPointer<HomeViewController> weak(this);
    KXHttpRequestManager::sharedKXHttpRequestManager()->checkUpdate(
        parameters,
        [weak](const QJsonValue& reply) {
            KXLog("检查更新--%1", QJsonDocument(reply.toObject()).toJson(QJsonDocument::Compact));
            const QJsonValue update = reply.toObject().value(QStringLiteral("datas"));
            // A text says there is no update. Only a description can be offered: anything else (missing,
            // a list, a number) would open an update window with nothing to download.
            if (!weak || !update.isObject()) {
                return;
            }
            // The reply's details are stored first, because openUpgradeFirmwareView refuses to
            // open without them.
            weak->otaDic_ = update.toObject().toVariantMap();
            weak->setWebShowFirmwareUpgrade();
            weak->openUpgradeFirmwareView();
        },
        [](const NetError&) {});
}

void HomeViewController::openUpgradeFirmwareView() {
    // Without the firmware check's reply the update window would have nothing to download.
    if (otaDic_.isEmpty()) {
        KXLog("no firmware-version reply yet: the update window stays closed");
        return;
    }
    // The first call creates the window; later calls show, raise and refill the same one.
    updatetWindow()->show();
    updatetWindow()->raise();
    updatetWindow()->refreshDatas(otaDic_);
}

AppUpdateWindowController* HomeViewController::updatetWindow() {
    if (!updatetWindow_) {
        // The window is a child of this controller and is reused for every later request.
        updatetWindow_ = new AppUpdateWindowController(this);
    }
    return updatetWindow_;
}

// Selection gesture
// ----------------------------------------------------------------------------------------------

void HomeViewController::beginGlobalEventMonitor() {
    // While translation is on, each recognised selection gesture calls showTranslateWindow; when
    // it is off the gesture watch stops and any installed panel is hidden.
    if (LanguageManger::sharedLanguageManger()->transOpen()) {
        selectionGesture_.start([this] { showTranslateWindow(); });
        return;
    }
    selectionGesture_.stop();
    if (TranslationPanelHook* panel = Seam<TranslationPanelHook>::tryGet()) {
        panel->hidden();
    }
}

void HomeViewController::showTranslateWindow() {
    // The switch is read again at each gesture, so one that fires after translation is turned off
    // does nothing.
    if (!LanguageManger::sharedLanguageManger()->transOpen()) {
        return;
    }
    // The static helper finds the installed panel itself and only logs when none is installed.
    TranslationPanelHook::translateSelection();
}

// Tabs
// -----------------------------------------------------------------------------------------------------------

const QList<QJsonObject>& HomeViewController::tabList() {
    // The cache is keyed by model number; tabListBuilt_ separates a first build from a cached list
    // whose model happens to be 0.
    const qint64 model = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->deviceNum();
    if (tabListBuilt_ && model == tabListModel_) {
        return tabList_;
    }
    tabList_.clear();
    // Entry 0 is the device page, named after the device and with no address; the configuration's
    // tabs follow in order. Example: two configured tabs give three entries, and so buttons tagged
    // 240, 241 and 242.
    tabList_.append(QJsonObject{{QStringLiteral("tabName"), DeviceConfigManger::getDisplayName()}});
    for (const QJsonValue& tab : DeviceConfigManger::getDeviceTabs()) {
        tabList_.append(tab.toObject());
    }
    tabListBuilt_ = true;
    tabListModel_ = model;
    return tabList_;
}

QPushButton* HomeViewController::tabButton(int tag) const {
    // Only direct children of the strip are searched, the same set removeBtns deletes.
    for (QPushButton* button : topBgView_->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
        if (tagOf(button) == tag) {
            return button;
        }
    }
    return nullptr;
}

void HomeViewController::styleTab(QPushButton* button, bool selected) {
    const QString theme = DeviceConfigManger::getThemeColor().name();
    // Selected: white text on the theme colour; unselected: black text on white.
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:10px;font-size:15px;color:%1;"
                                         "background:%2}")
                              .arg(selected ? QStringLiteral("white") : QStringLiteral("black"),
                                   selected ? theme : QStringLiteral("white")));
}

void HomeViewController::createButtons() {
    if (isRefresh_) {
        return;
    }
    // The reference points into tabList_, valid until tabList rebuilds the list for another model.
    const QList<QJsonObject>& tabs = tabList();
    const QFontMetricsF metrics(tabFont());
    QStringList titles;
    QList<qreal> widths;
    for (const QJsonObject& tab : tabs) {
        const QString title = DeviceConfigManger::getTabName(tab.value(QStringLiteral("tabName")).toString());
        titles.append(title);
        // The bounding box is 1000 wide with word wrap, so a very long title wraps and its
        // measured width stays near 1000.
        widths.append(metrics.boundingRect(QRectF(0, 0, 1000, 2000), Qt::TextWordWrap, title).width());
    }
    // The frames are computed for the 60-high bar, which puts every 44-high tab at y 8.
    const QList<QRectF> frames = HomeTabLayout::frames(widths, kTopBarHeight);
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        auto* button = new QPushButton(titles[i], topBgView_);
        button->setFont(tabFont());
        button->setGeometry(frames[i].toRect());
        // Tags run from 240 upward in list order, so a tag minus kFirstTabTag is the entry's index
        // in tabList.
        button->setProperty(kTagProperty, kFirstTabTag + static_cast<int>(i));
        button->setCursor(Qt::PointingHandCursor);
        // The first tab, the device page, starts selected and current.
        styleTab(button, i == 0);
        if (i == 0) {
            currBtn_ = button;
        }
        connect(button, &QPushButton::clicked, this, [this, button] { buttonAction(button); });
        button->show();
    }
}

void HomeViewController::removeBtns() {
    // Deletes every direct child of the strip, that is all tab buttons; currBtn_ is a guarded
    // pointer and turns null with them.
    qDeleteAll(topBgView_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void HomeViewController::buttonAction(QPushButton* sender) {
    // A null sender or a click on the current tab changes nothing.
    if (!sender || sender == currBtn_) {
        return;
    }
    styleTab(sender, true);
    if (currBtn_) {
        styleTab(currBtn_, false);
    }
    currBtn_ = sender;
    refreshWebView();
}

void HomeViewController::refreshWebView() {
    const int tag = tagOf(currBtn_);
    // The first tab switches back to the device page at once, with no loading.
    if (tag == kFirstTabTag) {
        webView_->show();
        aiWebView_->hide();
        return;
    }
    const qsizetype index = tag - kFirstTabTag;
    // A tag outside the current list does nothing: 0 or -1 (no current button) or an index beyond
    // a shorter list after a rebuild.
    if (index <= 0 || index >= tabList().size()) {
        return;
    }
    QPointer<HomeViewController> self(this);
    // The AI view keeps this block; when it runs it, the AI page is brought to the front only if
    // the controller still exists and a non-first tab is still current, so a late call after
    // switching back to the device page changes nothing.
    aiWebView_->block = [self] {
        if (self && self->currBtn_ && tagOf(self->currBtn_) != kFirstTabTag) {
            self->aiWebView_->show();
            self->webView_->hide();
        }
    };
    const QJsonObject& entry = tabList().at(index);
    // The address is built from the entry's "url" and "encryptParam" by the device configuration.
    const QUrl address(DeviceConfigManger::getUrl(entry.value(QStringLiteral("url")).toString(),
                                                  entry.value(QStringLiteral("encryptParam")).toString()));
    if (!hasWebScheme(address)) {
        KXLog("the tab's address is not a web address");
        return;
    }
    // The AI page stays hidden here; it is shown when the view runs the block set above.
    aiWebView_->webView()->load(address);
}

// Window buttons and menu
// ----------------------------------------------------------------------------------------

void HomeViewController::rightButtonAction(QPushButton* sender) {
    QWidget* window = homeWindow();
    if (sender == closeBtn_) {
        // The buttons act on the top-level window, not on this widget.
        window->close();
    } else if (sender == minBtn_) {
        window->showMinimized();
    } else if (sender == settingBtn_) {
        // The settings button toggles the menu and raises it above the page views each time.
        menuView_->setHidden(!menuView_->isHidden());
        menuView_->raise();
    } else if (sender == maxBtn_) {
        // isMax_ alternates between the primary screen's available area, which leaves out space
        // reserved by panels, and the default 0.8 x 0.7 size.
        isMax_ = !isMax_;
        if (isMax_) {
            window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        } else {
            placeHomeWindowAtDefault(window);
        }
    }
}

void HomeViewController::menuOperationWith(int code) {
    // The menu closes on any code, including 0 and unknown ones, which then do nothing more.
    menuView_->hide();
    switch (code) {
        case HomeMenuView::kSettingCode:
            showSecondaryWindow(SecondaryWindows::Kind::Setting);
            break;
        case HomeMenuView::kSupportCode:
            showSecondaryWindow(SecondaryWindows::Kind::Support);
            break;
        case HomeMenuView::kFeedbackCode:
            showSecondaryWindow(SecondaryWindows::Kind::Feedback);
            break;
        default:
            break;
    }
}

}  // namespace sorvel
