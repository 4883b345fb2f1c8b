#pragma once

#include "platform/NotificationCenter.h"
#include "shell/home/HomeMenuViewDelegate.h"
#include "translate/events/SelectionGesture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class QLabel;

namespace sorvel {

class AppUpdateWindowController;
class HomeMenuView;
class HomeWebView;
class OtherAiWebView;

// The content of the home window: a top bar with the model's logo, the tab strip and the window buttons, and
// below it the device page view and the AI page view stacked. It chooses the device or no-device page when
// the connected mouse changes, builds the tabs of the model's configuration, runs the menu, and watches drags
// in other applications while selection translation is on.
class HomeViewController : public QWidget, public HomeMenuViewDelegate {
    Q_OBJECT
  public:
    static constexpr int kTopBarHeight = 60;
    static constexpr int kFirstTabTag = 240;
    static constexpr int kReturnDelayMs = 500;

    explicit HomeViewController(QWidget* parent = nullptr);
    ~HomeViewController() override;

    // The window this view fills (its top-level window).
    QWidget* homeWindow() const { return window(); }

    HomeWebView* webView() const { return webView_; }
    OtherAiWebView* aiWebView() const { return aiWebView_; }
    HomeMenuView* menuView() const { return menuView_; }
    QWidget* topView() const { return topView_; }
    QWidget* topBgView() const { return topBgView_; }
    QLabel* logoImageView() const { return logoImageView_; }
    QPushButton* closeBtn() const { return closeBtn_; }
    QPushButton* minBtn() const { return minBtn_; }
    QPushButton* maxBtn() const { return maxBtn_; }
    QPushButton* settingBtn() const { return settingBtn_; }
    QPushButton* addBtn() const { return addBtn_; }
    QPushButton* currBtn() const { return currBtn_.data(); }
    QPushButton* tabButton(int tag) const;
    bool isRefresh() const { return isRefresh_; }
    bool isMax() const { return isMax_; }
    bool globalMonitorInstalled() const { return selectionGesture_.isWatching(); }

    // The tab entries ({"tabName", "url", "encryptParam"}); built on first use and again for another model.
    const QList<QJsonObject>& tabList();

    // Notification handlers.
    void refreshUI();
    void setLogo();
    void setWebLanguage();
    void setWebShowFirmwareUpgrade();
    void evaluateJavaScript(const Notification& notification);
    void openAI();
    void openUpgradeFirmwareView();
    void beginGlobalEventMonitor();
    void showTranslateWindow();

    // Asks the firmware service whether a newer firmware exists for the connected mouse; when the answer
    // describes one, the home page shows its upgrade entry and the firmware update window opens with it.
    void checkUpdate();
    // The firmware-version reply; set by the firmware check.
    void setOtaDic(const QVariantMap& reply) { otaDic_ = reply; }
    QVariantMap otaDic() const { return otaDic_; }
    // The firmware update window, created on first use.
    AppUpdateWindowController* updatetWindow();

    // Tabs and buttons.
    void createButtons();
    void removeBtns();
    void buttonAction(QPushButton* sender);
    void refreshWebView();
    void rightButtonAction(QPushButton* sender);
    void menuOperationWith(int code) override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildTopBar();
    void layoutPages();
    // The menu hangs below the settings button, its right edge 55 from the window's.
    void placeMenu();
    void styleTab(QPushButton* button, bool selected);
    void postReturnKey();

    QWidget* topView_;
    QWidget* topBgView_;
    QLabel* logoImageView_;
    QPushButton* addBtn_;
    QPushButton* settingBtn_;
    QPushButton* minBtn_;
    QPushButton* maxBtn_;
    QPushButton* closeBtn_;
    HomeWebView* webView_;
    OtherAiWebView* aiWebView_;
    HomeMenuView* menuView_;
    QPointer<QPushButton> currBtn_;
    AppUpdateWindowController* updatetWindow_ = nullptr;

    QList<QJsonObject> tabList_;
    bool tabListBuilt_ = false;
    qint64 tabListModel_ = 0;
    QVariantMap otaDic_;
    bool isRefresh_ = false;
    bool isMax_ = false;
    bool isRecord_ = false;
    SelectionGesture selectionGesture_;
    QPoint dragOffset_;
    bool draggingWindow_ = false;
};

}  // namespace sorvel
