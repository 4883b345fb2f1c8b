/*
 * Joins a HostedPage and its web view to the bridge. Navigation goes through decideNavigation,
 * each message reaches userContentController, and each finished or failed load reaches the virtual
 * pageLoaded. Origin is checked twice: before a message is routed, and again before the bridge's
 * reply script runs.
 */
#include "shell/web/BridgeWebHost.h"

#include "device/DeviceConfigManger.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "platform/UrlOpener.h"
#include "shell/bridge/ApplicationManager.h"
#include "shell/web/HostedPage.h"
#include "shell/web/MakerWebHost.h"
#include "shell/web/ScriptMessageChannel.h"
#include "shell/web/WebScheme.h"

#include <QJsonObject>
#include <QPointer>
#include <QWebEngineView>

namespace sorvel {

namespace {
constexpr auto kBridgeHandlerName = "CefViewQuery";
}  // namespace

BridgeWebHost::BridgeWebHost(const QSize& webViewSize, QWidget* parent)
    : QWidget(parent), page_(new HostedPage(this)), webView_(new QWebEngineView(this)) {
    webView_->resize(webViewSize);
    fillWithHostedPage(this, webView_, page_);

    // Page and view are children of this widget, so the captured this lives as long as the page's
    // hooks.
    page_->navigationPolicy = [this](const QUrl& url, QWebEnginePage::NavigationType, bool) {
        return decideNavigation(url);
    };
    // The handler name of a message is ignored and only its body is routed.
    auto* channel = new ScriptMessageChannel(page_, {QLatin1String(kBridgeHandlerName)});
    connect(channel, &ScriptMessageChannel::messageReceived, this,
            [this](const QString&, const QJsonValue& body) { userContentController(body); });
    // A failure is logged here before subclasses see it.
    connect(page_, &HostedPage::loadEnded, this, [this](bool ok) {
        if (!ok) {
            KXLog("加载失败");
        }
        pageLoaded(ok);
    });
}

void BridgeWebHost::pageLoaded(bool) {}

void BridgeWebHost::messageArrived(const QJsonValue&) {}

bool BridgeWebHost::pageHasBridgeOrigin() const {
    return MakerWebHost::isBridgeOrigin(page_->url());
}

bool BridgeWebHost::decideNavigation(const QUrl& url) {
    const QString manual = DeviceConfigManger::getUserManualUrl();
    // The manual address from the device config is matched as a substring of the whole URL, and
    // only for web schemes. An empty manual address opens nothing.
    if (!manual.isEmpty() && url.toString().contains(manual) && hasWebScheme(url)) {
        if (UrlOpener* opener = Seam<UrlOpener>::tryGet()) {
            opener->openUrl(url);
        }
    }
    // Every navigation is allowed, so the manual also loads in the view while the desktop browser
    // opens it.
    return true;
}

void BridgeWebHost::userContentController(const QJsonValue& body) {
    if (!pageHasBridgeOrigin()) {
        // Only the scheme, host and port of the refused page are logged.
        const QUrl origin = page_->url().adjusted(QUrl::RemovePath | QUrl::RemoveQuery |
                                                  QUrl::RemoveFragment | QUrl::RemoveUserInfo);
        KXLog("a bridge request from a page of %1 was dropped", origin.toString());
        return;
    }
    messageArrived(body);
    QPointer<BridgeWebHost> self(this);
    // The bridge may answer after this widget is deleted, hence the QPointer.
    ApplicationManager::sharedApplicationManager()->receiveScriptMessage(body, [self](const QString& script) {
        // A reply that arrives after the page went elsewhere is not handed to the new page.
        if (!self || !self->pageHasBridgeOrigin()) {
            KXLog("a bridge reply was dropped: the page left the maker's host");
            return;
        }
        // The text before the first '(' names the script in an error log, so "setLang('en');" is
        // logged as "setLang".
        self->evaluate(script, script.section(QLatin1Char('('), 0, 0));
    });
}

void BridgeWebHost::evaluate(const QString& script, const QString& what) {
    page_->evaluate(script, [what](const QString& error) { KXLog("error === %1,%2", error, what); });
}

}  // namespace sorvel
