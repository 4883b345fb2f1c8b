/*
 * Gives each host's QWebEnginePage its behaviour. Settings are applied at construction, and
 * loadingChanged is turned into one loadEnded per finished or failed load. The navigation, alert
 * and file-chooser overrides hand off to the host's hooks or to the FileChooser seam. evaluate
 * wraps a script so that a thrown error comes back as text.
 */
#include "shell/web/HostedPage.h"

#include "platform/FileChooser.h"
#include "platform/Seam.h"

#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace sorvel {

namespace {
// The error of a load that a newer one replaced: not a failure of the page.
constexpr int kAborted = -3;

void applyHostSettings(QWebEnginePage* page) {
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    settings->setFontSize(QWebEngineSettings::MinimumFontSize, 0);
}
}  // namespace

HostedPage::HostedPage(QObject* parent) : QWebEnginePage(parent) {
    applyHostSettings(this);
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // Started and stopped loads emit nothing.
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
            emit loadEnded(true);
        } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && info.errorCode() != kAborted) {
            emit loadEnded(false);
        }
    });
}

bool HostedPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // With no policy set, every navigation proceeds.
    return navigationPolicy ? navigationPolicy(url, type, isMainFrame) : true;
}

void HostedPage::javaScriptAlert(const QUrl&, const QString& message) {
    // The base class is not called, so no dialog blocks the page. With no logger set, the alert is
    // dropped.
    if (alertLogger) {
        alertLogger(message);
    }
}

QStringList HostedPage::chooseFiles(FileSelectionMode mode, const QStringList&, const QStringList&) {
    FileChooser* chooser = Seam<FileChooser>::tryGet();
    // An empty list cancels the choice, both when no chooser is registered and in save mode. Old
    // files and accepted MIME types are not passed on.
    if (!chooser || mode == FileSelectSave) {
        return {};
    }
    return chooser->chooseFiles(mode == FileSelectOpenMultiple, mode == FileSelectUploadFolder);
}

void HostedPage::evaluate(const QString& script, std::function<void(const QString& error)> failed) {
    // The completion value is the error's text when the script throws, and null otherwise.
    const QString guarded = QStringLiteral("try{%1\n;null}catch(e){String(e)}").arg(script);
    runJavaScript(guarded, [failed](const QVariant& result) {
        // A script that completes normally yields null, so only a string result counts as an
        // error.
        if (result.typeId() == QMetaType::QString && failed) {
            failed(result.toString());
        }
    });
}

void fillWithHostedPage(QWidget* host, QWebEngineView* view, HostedPage* page) {
    host->setAutoFillBackground(true);
    QPalette red = host->palette();
    red.setColor(QPalette::Window, Qt::red);
    host->setPalette(red);
    view->setPage(page);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
}

}  // namespace sorvel
