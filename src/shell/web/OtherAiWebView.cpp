/*
 * Shows a partner's AI page in a HostedPage displayed by a QWebEngineView. Navigation decisions go
 * through decidePolicyForNavigation, which logs each address, reads blob addresses inside the page
 * and hands download addresses to the AiFileDownloader. String "PlaySound" messages from the
 * ScriptMessageChannel also go to the downloader. New-window requests load into the same view, and
 * `block` runs after each successful load.
 */
#include "shell/web/OtherAiWebView.h"

#include "platform/Log.h"
#include "shell/web/AiDownloadRules.h"
#include "shell/web/AiFileDownloader.h"
#include "shell/web/HostedPage.h"
#include "shell/web/ScriptMessageChannel.h"

#include <QJsonValue>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineView>

namespace sorvel {

namespace {
constexpr auto kPlaySound = "PlaySound";

// Gives the log label for a navigation type; Typed and Other share one label, and an unlisted type
// gives nullptr, so nothing is logged for it.
const char* navigationKind(QWebEnginePage::NavigationType type) {
    switch (type) {
        case QWebEnginePage::NavigationTypeLinkClicked:
            return "用户激活了带有href属性的链接";
        case QWebEnginePage::NavigationTypeFormSubmitted:
            return "提交了表单";
        case QWebEnginePage::NavigationTypeBackForward:
            return "后退或者前进";
        case QWebEnginePage::NavigationTypeReload:
            return "页面刷新";
        case QWebEnginePage::NavigationTypeTyped:
        case QWebEnginePage::NavigationTypeOther:
            return "其他";
        default:
            return nullptr;
    }
}
}  // namespace

OtherAiWebView::OtherAiWebView(QWidget* parent)
    : QWidget(parent),
      page_(new HostedPage(this)),
      webView_(new QWebEngineView(this)),
      downloader_(new AiFileDownloader(this)) {
    fillWithHostedPage(this, webView_, page_);

    // The page asks this callback about each navigation, and the boolean result is its answer.
    page_->navigationPolicy = [this](const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) {
        return decidePolicyForNavigation(url, type, isMainFrame);
    };
    page_->alertLogger = [](const QString& message) { KXLog("messss---%1", message); };
    // The channel is parented to page_, so it lives as long as the page, and only "PlaySound" is
    // offered to scripts.
    auto* channel = new ScriptMessageChannel(page_, {QLatin1String(kPlaySound)});
    connect(channel, &ScriptMessageChannel::messageReceived, this,
            [this](const QString& name, const QJsonValue& body) {
                // Only string bodies are taken as addresses; any other posted value is ignored.
                if (name == QLatin1String(kPlaySound) && body.isString()) {
                    downloadFile(body.toString());
                }
            });
    connect(page_, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        KXLog("createWebViewWithConfiguration");
        // The request is not given a page of its own, so the new window's address replaces the
        // current page in this view.
        webView_->load(request.requestedUrl());
    });
    // A failed load is only logged, and `block` runs only after a load that succeeded.
    connect(page_, &HostedPage::loadEnded, this, [this](bool ok) {
        if (!ok) {
            KXLog("加载失败");
            return;
        }
        KXLog("加载结束");
        if (block) {
            block();
        }
    });
}

bool OtherAiWebView::decidePolicyForNavigation(const QUrl& url, int type, bool isMainFrame) {
    // The fully encoded form is what the blob and download checks test; the logged form passes
    // through loggableAddress and is cut to 300 characters.
    const QString address = url.toString(QUrl::FullyEncoded);
    KXLog("地址：===%1", AiDownloadRules::loggableAddress(url.toString()).left(300));
    if (const char* kind = navigationKind(static_cast<QWebEnginePage::NavigationType>(type))) {
        KXLog(kind);
    }
    // A main-frame blob address is read by a script evaluated in the page, and the navigation is
    // refused; a blob in a sub-frame falls through to the download check.
    if (address.startsWith(QLatin1String("blob:")) && isMainFrame) {
        page_->evaluate(AiDownloadRules::blobReadScript(address),
                        [](const QString& error) { KXLog("代码注入失败：%1", error); });
        return false;
    }
    // A download address is handed to the downloader, yet the navigation is still allowed, because
    // the function returns true either way.
    if (AiDownloadRules::isDownload(address)) {
        downloadFile(address);
    }
    return true;
}

void OtherAiWebView::downloadFile(const QString& address) {
    downloader_->downloadFile(address);
}

}  // namespace sorvel
