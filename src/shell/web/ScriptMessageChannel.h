#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

class QWebChannel;
class QWebEnginePage;

namespace sorvel {

// Gives the main frame of every page loaded in `page` the script-message handlers
// `window.webkit.messageHandlers.<name>.postMessage(body)` for the given names, so that pages written for
// that interface run unchanged. The page's call is handed, as a DOM event of the main frame's document, to a
// relay in a script world of our own that alone holds the web channel; the relay queues messages until the
// channel is ready. Sub-frames get no handlers, and page scripts never reach the channel itself.
class ScriptMessageChannel : public QObject {
    Q_OBJECT
  public:
    ScriptMessageChannel(QWebEnginePage* page, const QStringList& handlerNames);

    // Called by the relay with {"name": handler name, "body": the posted value} as JSON text.
    Q_INVOKABLE void postMessage(const QString& message);

  signals:
    // A message posted to one of the handler names; `body` is whatever the page posted.
    void messageReceived(const QString& name, const QJsonValue& body);

  private:
    QStringList handlerNames_;
    QWebChannel* channel_;
};

}  // namespace sorvel
