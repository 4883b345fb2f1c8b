#pragma once

#include <QWebEnginePage>

#include <functional>

class QWebEngineView;
class QWidget;

namespace sorvel {

// The page of a web view host: the host decides navigation and new windows through the hooks below, page
// alerts are logged and never block, and the page's file chooser is the program's own (the FileChooser seam).
// Scripts are on and may open windows, and there is no minimum font size.
class HostedPage : public QWebEnginePage {
    Q_OBJECT
  public:
    explicit HostedPage(QObject* parent = nullptr);

    // Answers whether a navigation may go on; allowed when unset.
    std::function<bool(const QUrl& url, NavigationType type, bool isMainFrame)> navigationPolicy;
    // Receives the message of a page alert; the page continues at once.
    std::function<void(const QString& message)> alertLogger;

    // Evaluates a script in the main frame; `failed` receives the error's text when the script throws.
    void evaluate(const QString& script, std::function<void(const QString& error)> failed);

  signals:
    // After every load that succeeded (`ok`) or failed; a load that a newer one replaced is left out.
    void loadEnded(bool ok);

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
};

// Fills `host` with `view` showing `page`, edge to edge. The host's red background shows only until the page
// draws.
void fillWithHostedPage(QWidget* host, QWebEngineView* view, HostedPage* page);

}  // namespace sorvel
