#pragma once

#include <QWidget>

#include <functional>

class QWebEngineView;

namespace sorvel {

class AiFileDownloader;
class HostedPage;

// The view of a partner's AI assistant page in the home window's AI tabs. It owns what happens inside the
// page: navigation (files to save, blob addresses read inside the page), new windows (opened in the same
// view), the file chooser, alerts (logged, never blocking) and the page's "PlaySound" messages (files to
// save). The page gets no other script-message handler: the maker's bridge is never offered to partner pages.
class OtherAiWebView : public QWidget {
    Q_OBJECT
  public:
    explicit OtherAiWebView(QWidget* parent = nullptr);

    QWebEngineView* webView() const { return webView_; }
    AiFileDownloader* downloader() const { return downloader_; }

    // Run after every finished navigation; may be empty.
    std::function<void()> block;

    void downloadFile(const QString& address);

  private:
    bool decidePolicyForNavigation(const QUrl& url, int type, bool isMainFrame);

    HostedPage* page_;
    QWebEngineView* webView_;
    AiFileDownloader* downloader_;
};

}  // namespace sorvel
