/*
 * Gives pages webkit-style message handlers by injecting two scripts at document creation in the
 * main frame only. The first is a shim in the page's own world; each handler's postMessage
 * serialises {name, body} to JSON and dispatches it as a DOM event. The second is a relay in the
 * application world; it catches those events and forwards the text over a QWebChannel to this
 * object's postMessage. postMessage checks the size, parses the text and emits messageReceived
 * only for names registered at construction.
 */
#include "shell/web/ScriptMessageChannel.h"

#include "platform/Log.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace sorvel {

namespace {

// The shim dispatches and the relay listens under this one event name, so both must use the same
// value.
constexpr auto kEventName = "sorvel-script-message";
// The object is registered under this name, and the relay looks it up by it in channel.objects.
constexpr auto kChannelObjectName = "sorvelMessages";
// Data addresses of files that pages hand over can be large; anything beyond this is dropped.
constexpr qsizetype kMaxMessageLength = 64 * 1024 * 1024;

// Runs in the page's own world: the handler objects the pages call.
QString pageWorldShim(const QStringList& names) {
    // The names go into the script as a JSON array literal. An undefined body is posted as null,
    // and a body that JSON.stringify throws on is dropped without an event.
    const QString namesJson =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact));
    return QStringLiteral(R"JS((function() {
  var names = %1;
  var handlers = {};
  names.forEach(function(name) {
    handlers[name] = { postMessage: function(body) {
      var text;
      try { text = JSON.stringify({ name: name, body: body === undefined ? null : body }); }
      catch (e) { return; }
      document.dispatchEvent(new CustomEvent('%2', { detail: text }));
    } };
  });
  window.webkit = window.webkit || {};
  window.webkit.messageHandlers = handlers;
})();)JS")
        .arg(namesJson, QLatin1String(kEventName));
}

// Runs in our own world of the main frame: relays the page's events to the channel, queued until it is ready.
QString relay() {
    // The relay needs the QWebChannel constructor from Qt's resource copy of this library, so the
    // library is placed ahead of the relay code; if it is missing, this is only logged.
    QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QString source;
    if (library.open(QIODevice::ReadOnly)) {
        source = QString::fromUtf8(library.readAll());
    } else {
        KXLog("the web channel library is missing");
    }
    // Events whose detail is not a string are ignored. Messages that arrive before the channel
    // connects are queued and then sent in their original order.
    source += QStringLiteral(R"JS(
(function() {
  var queue = [];
  var target = null;
  document.addEventListener('%1', function(event) {
    if (typeof event.detail !== 'string') return;
    if (target) target.postMessage(event.detail); else queue.push(event.detail);
  });
  new QWebChannel(qt.webChannelTransport, function(channel) {
    target = channel.objects.%2;
    queue.forEach(function(message) { target.postMessage(message); });
    queue = [];
  });
})();)JS")
                  .arg(QLatin1String(kEventName), QLatin1String(kChannelObjectName));
    return source;
}

// Because injection happens at document creation, the handlers exist before any page script runs,
// and setRunsOnSubFrames(false) keeps both scripts out of sub-frames.
QWebEngineScript makeScript(const QString& name, const QString& source, quint32 world) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    script.setWorldId(world);
    return script;
}

}  // namespace

ScriptMessageChannel::ScriptMessageChannel(QWebEnginePage* page, const QStringList& handlerNames)
    : QObject(page), handlerNames_(handlerNames), channel_(new QWebChannel(this)) {
    channel_->registerObject(QLatin1String(kChannelObjectName), this);
    // Binding the channel to the application world keeps qt.webChannelTransport out of reach of
    // the page's scripts.
    page->setWebChannel(channel_, QWebEngineScript::ApplicationWorld);
    page->scripts().insert(makeScript(QStringLiteral("sorvel-handlers"), pageWorldShim(handlerNames),
                                      QWebEngineScript::MainWorld));
    page->scripts().insert(
        makeScript(QStringLiteral("sorvel-relay"), relay(), QWebEngineScript::ApplicationWorld));
}

// Oversized text is measured in QString characters and rejected before any parsing.
void ScriptMessageChannel::postMessage(const QString& message) {
    if (message.size() > kMaxMessageLength) {
        KXLog("a script message of %1 characters was dropped", message.size());
        return;
    }
    // Text that is not a JSON object parses to an empty object, and the name check below then
    // decides whether to go on.
    const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
    const QString name = object.value(QStringLiteral("name")).toString();
    // A name not given at construction is dropped without a log entry.
    if (!handlerNames_.contains(name)) {
        return;
    }
    emit messageReceived(name, object.value(QStringLiteral("body")));
}

}  // namespace sorvel
