/*
 * A separate 700×400 window that shows one settings page. setWebUrl stores the page address, which
 * may be set before or after the first show. The web view is built only at the first show, when
 * the window is also centred on the home window and the stored address is loaded.
 */
#include "shell/web/AppOtherSettingWindow.h"

#include "shell/services/AppDelegate.h"
#include "shell/web/AppSettingWebView.h"
#include "shell/web/MakerWebHost.h"

#include <QVBoxLayout>
#include <QWebEngineView>

namespace sorvel {

AppOtherSettingWindow::AppOtherSettingWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    resize(700, 400);
}

void AppOtherSettingWindow::setWebUrl(const QString& route) {
    webUrl_ = MakerWebHost::pageUrl(QStringLiteral("/SorvelH5/#%1").arg(route));
    // Before the first show there is no view, and initWebView loads the stored address then. An
    // empty address, meaning no host is configured, loads nothing.
    if (settingView_ && !webUrl_.isEmpty()) {
        settingView_->webView()->load(QUrl(webUrl_));
    }
}

void AppOtherSettingWindow::showEvent(QShowEvent* event) {
    if (!settingView_) {
        initWebView();
    }
    QWidget::showEvent(event);
}

void AppOtherSettingWindow::initWebView() {
    if (QWidget* home = AppDelegate::shared()->homeWc()->window()) {
        // Centres this window on the home window. For example, a home centre of (800, 500) and
        // this window's centre of (350, 200) put its top-left corner at (450, 300).
        move(home->frameGeometry().center() - rect().center());
    }
    settingView_ = new AppSettingWebView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(settingView_);
    if (!webUrl_.isEmpty()) {
        settingView_->webView()->load(QUrl(webUrl_));
    }
}

}  // namespace sorvel
