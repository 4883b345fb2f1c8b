#pragma once

#include <QWebEnginePage>

#include <functional>

namespace sorvel {

// The page of a web view host: the host decides navigation and new windows through the hooks below, page
// alerts are logged and never block, and the page's file chooser is the program's own (the FileChooser seam).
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

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
};

// Settings that both hosts give their pages: scripts on, scripts may open windows, no minimum font size.
void applyHostSettings(QWebEnginePage* page);

}  // namespace sorvel
