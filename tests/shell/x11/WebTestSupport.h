#pragma once

// What the tests of the web view hosts and the home window share: a loopback server of test pages, a bridge
// that answers in the envelope form, and script evaluation that waits for its result.

#include "servers/LoopbackHttpServer.h"
#include "shell/web/ScriptBridge.h"

#include <QEventLoop>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEnginePage>

#include <optional>

namespace sorvel::test {

// A loopback HTTP server that serves pages by path (the query is ignored); any other path is a 404.
class TestPageServer : public LoopbackHttpServer {
  public:
    TestPageServer() {
        setHandler([this](const RecordedHttpRequest& request) {
            auto found = pages_.find(request.path());
            return found == pages_.end() ? ScriptedHttpReply::text("not found", "text/plain", 404) : *found;
        });
    }
    void page(const QString& path, const QByteArray& html) {
        pages_.insert(path, ScriptedHttpReply::text(html, "text/html; charset=utf-8"));
    }
    void file(const QString& path, const ScriptedHttpReply& reply) { pages_.insert(path, reply); }
    int requestCount(const QString& path) const {
        int count = 0;
        for (const RecordedHttpRequest& request : requests()) {
            count += request.path() == path ? 1 : 0;
        }
        return count;
    }

  private:
    QHash<QString, ScriptedHttpReply> pages_;
};

// Answers every request with the envelope {"message","code","data": "echo:<request>","request"}; requests
// that wait for the user are held until the test completes them.
class EchoScriptBridge : public ScriptBridge {
  public:
    static QString envelope(const QString& request, const QString& data) {
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"message", QStringLiteral("获取成功")},
                                                           {"code", 0},
                                                           {"data", data},
                                                           {"request", request}})
                                     .toJson(QJsonDocument::Compact));
    }
    QString getCustomPortContentWith(const QString& request) override {
        requests.append(request);
        return envelope(request, "echo:" + request);
    }
    void getCustomPortContentWith(const QString& request, Completion completion) override {
        requests.append(request);
        pending.append({request, std::move(completion)});
    }
    QString replyScript(const QString& reply, const QString& functionName) override {
        static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
        return plainName.match(functionName).hasMatch() ? functionName + "(" + reply + ");" : QString();
    }
    void completePending(const QString& data) {
        for (auto& [request, completion] : std::exchange(pending, {})) {
            completion(true, envelope(request, data));
        }
    }

    QStringList requests;
    QList<std::pair<QString, Completion>> pending;
};

// Evaluates `script` in the page's main frame and waits for its value.
inline QVariant evaluateJs(QWebEnginePage* page, const QString& script, int timeoutMs = 5000) {
    QEventLoop loop;
    std::optional<QVariant> value;
    page->runJavaScript(script, [&](const QVariant& result) {
        value = result;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!value) {
        loop.exec();
    }
    return value.value_or(QVariant());
}

// Waits until the script's value is true.
inline bool waitForJs(QWebEnginePage* page, const QString& script, int timeoutMs = 15000) {
    const QString guarded =
        "(function() { try { return !!(" + script + "); } catch (e) { return false; } })()";
    return waitUntil([&] { return evaluateJs(page, guarded).toBool(); }, timeoutMs);
}

// Loads nothing; the test pages' common script: every call of a page function is recorded in window.calls.
inline QByteArray recordingPage(const QByteArray& body, const QByteArray& script = {}) {
    return "<!DOCTYPE html><html><head><meta charset='utf-8'><script>window.calls = [];"
           "function record(name) { return function(v) { window.calls.push(name + ':' + "
           "(typeof v === 'string' ? v : JSON.stringify(v))); }; }"
           "var setLang = record('setLang'); var hiddenDpi = record('hiddenDpi');"
           "var gotReply = record('gotReply');" +
           script + "</script></head><body>" + body + "</body></html>";
}

}  // namespace sorvel::test
