#pragma once

#include <QJsonValue>
#include <QSize>
#include <QWidget>

class QWebEngineView;

namespace sorvel {

class HostedPage;

// A view that shows the maker's pages with the script bridge: it owns the web view, gives the page's main
// frame the "CefViewQuery" handler, hands each message of a page of the maker's host to the bridge
// (ApplicationManager) and evaluates its reply script in the page. Messages of pages of any other origin are
// logged and dropped. A navigation to the model's user manual also opens it in the desktop browser.
class BridgeWebHost : public QWidget {
    Q_OBJECT
  public:
    QWebEngineView* webView() const { return webView_; }

    // Evaluates a script in the page; an error is logged with `what` (the script or the function name).
    void evaluate(const QString& script, const QString& what);

  protected:
    BridgeWebHost(const QSize& webViewSize, QWidget* parent);

    HostedPage* page() const { return page_; }
    // Whether the page's main frame may use the bridge now.
    bool pageHasBridgeOrigin() const;
    // After every finished (`ok`) or failed navigation.
    virtual void pageLoaded(bool ok);
    // Before routing, with the whole message body.
    virtual void messageArrived(const QJsonValue& body);

  private:
    void userContentController(const QJsonValue& body);
    bool decideNavigation(const QUrl& url);

    HostedPage* page_;
    QWebEngineView* webView_;
};

}  // namespace sorvel
