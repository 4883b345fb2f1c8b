#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <utility>

class QTcpServer;
class QTcpSocket;

namespace sorvel::test {

// One request as the loopback server received it.
struct RecordedHttpRequest {
    QByteArray method;
    QByteArray target;                     // path and query, exactly as sent
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    QString path() const;
    // The raw query text (percent escapes kept).
    QByteArray rawQuery() const;
    // Query or form fields, decoded ("+" stands for a space in forms only).
    QMap<QString, QString> queryFields() const;
    QMap<QString, QString> formFields() const;
};

// What the server answers to one request.
struct ScriptedHttpReply {
    int status = 200;
    QByteArray reason = "OK";
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool neverAnswer = false;  // keep the connection open without a reply (for time-outs)

    static ScriptedHttpReply json(const QByteArray& body, int status = 200,
                                  const QByteArray& contentType = "application/json");
    static ScriptedHttpReply text(const QByteArray& body, const QByteArray& contentType, int status = 200);
};

// A small HTTP/1.1 peer on 127.0.0.1 with a port of its own choice. It records every request and answers
// from a script: queued replies in order, then the handler, then the default reply (404).
class LoopbackHttpServer : public QObject {
    Q_OBJECT
  public:
    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    quint16 port() const;
    // "http://127.0.0.1:<port>", without a trailing slash.
    QString baseUrl() const;

    void enqueue(const ScriptedHttpReply& reply) { queue_.append(reply); }
    void setHandler(std::function<ScriptedHttpReply(const RecordedHttpRequest&)> handler) {
        handler_ = std::move(handler);
    }
    void setDefaultReply(const ScriptedHttpReply& reply) { defaultReply_ = reply; }

    const QList<RecordedHttpRequest>& requests() const { return requests_; }
    // Runs the event loop until `count` requests have arrived; false after `timeoutMs`.
    bool waitForRequests(int count, int timeoutMs = 5000) const;

  private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    bool takeRequest(QByteArray& buffer, RecordedHttpRequest& request) const;
    void answer(QTcpSocket* socket, const RecordedHttpRequest& request);

    QTcpServer* server_;
    QMap<QTcpSocket*, QByteArray> buffers_;
    QList<RecordedHttpRequest> requests_;
    QList<ScriptedHttpReply> queue_;
    std::function<ScriptedHttpReply(const RecordedHttpRequest&)> handler_;
    ScriptedHttpReply defaultReply_;
};

// Runs the event loop until `condition` holds; false after `timeoutMs`.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

}  // namespace sorvel::test
