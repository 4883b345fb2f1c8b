#pragma once

// What the tests of the web view hosts and the home window share: a loopback server of test pages, a save
// dialog that answers at once, and script evaluation that waits for its result.

#include "platform/SavePanel.h"
#include "servers/LoopbackHttpServer.h"

#include <QEventLoop>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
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

// Answers every save dialog at once with `answer` + "." + the first offered type, or cancels when `answer` is
// empty; records the offered types.
class AnsweringSavePanel : public SavePanel {
  public:
    void chooseSavePath(const QStringList& suffixes,
                        std::function<void(const QString& path)> picked) override {
        offered.append(suffixes);
        if (!answer.isEmpty() && !suffixes.isEmpty()) {
            picked(answer + QLatin1Char('.') + suffixes.first());
        }
    }
    QString answer;
    QStringList offered;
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
