/*
 * The process-wide home page view. sharedHomeWebView creates it on first use, the constructor
 * loads the no-device page, and later loadPath calls switch pages. showsLocalPage_ separates the
 * maker's pages from the local notice. pageLoaded acts only on the maker's pages: it shows the
 * notice after a failed load, and otherwise sends the language and, for device number 272, hides
 * DPI.
 */
#include "shell/web/HomeWebView.h"

#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "shell/web/HostedPage.h"
#include "shell/web/LocalNoticePage.h"
#include "shell/web/MakerWebHost.h"

#include <QPointer>
#include <QWebEngineView>

namespace sorvel {

namespace {
// A QPointer, so the slot reads null once the view is deleted and the next call builds a new one.
QPointer<HomeWebView>& instanceSlot() {
    static QPointer<HomeWebView> instance;
    return instance;
}
}  // namespace

HomeWebView* HomeWebView::sharedHomeWebView() {
    QPointer<HomeWebView>& instance = instanceSlot();
    if (!instance) {
        static bool registered = false;
        if (!registered) {
            registered = true;
            // Registered only once, however many instances are made over time. The reset deletes
            // whichever instance is current.
            ResetRegistry::add([] { delete instanceSlot().data(); });
        }
        instance = new HomeWebView();
    }
    return instance.data();
}

HomeWebView::HomeWebView() : BridgeWebHost(QSize(1200, 700), nullptr) {
    page()->alertLogger = [](const QString& message) { KXLog("messss--%1", message); };
    loadPath(QLatin1String(kNoDevicePath));
}

void HomeWebView::loadPath(const QString& path) {
    const QString address = MakerWebHost::pageUrl(path);
    if (address.isEmpty()) {
        showLocalPage(false);
        return;
    }
    showsLocalPage_ = false;
    failedHost_ =
        QUrl(address).adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    webView()->load(QUrl(address));
}

void HomeWebView::showLocalPage(bool loadFailed) {
    showsLocalPage_ = true;
    const auto reason =
        loadFailed ? LocalNoticePage::Reason::LoadFailed : LocalNoticePage::Reason::NotConfigured;
    // The notice is set as HTML with an about:blank base rather than loaded from a host.
    webView()->setHtml(LocalNoticePage::html(reason, failedHost_), QUrl(QStringLiteral("about:blank")));
}

void HomeWebView::pageLoaded(bool ok) {
    // The notice's own load ends here too, and returning keeps it from sending setLang or
    // replacing itself. Only loadPath clears the flag.
    if (showsLocalPage_) {
        return;
    }
    if (!ok) {
        showLocalPage(true);
        return;
    }
    KXLog("加载结束");
    sendLanguage();
    if (KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->deviceNum() == 272) {
        const QString hiddenDpi = QStringLiteral("hiddenDpi('true');");
        evaluate(hiddenDpi, hiddenDpi);
    }
}

void HomeWebView::sendLanguage() {
    const QString setLang =
        QStringLiteral("setLang('%1');").arg(LanguageManger::sharedLanguageManger()->readWebLanguageCode());
    evaluate(setLang, setLang);
}

}  // namespace sorvel
