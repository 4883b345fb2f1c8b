#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <QWebSocketServer>

#include <vector>

class QWebSocket;

namespace sorvel::test {

// A loopback stand-in for the speech relay (127.0.0.1, a free port): it keeps each connection's address and
// every JSON message it receives, and can answer a "STOP" with a scripted final text, send messages on its
// own or close the connection.
class RelayPeer {
  public:
    struct Connection {
        QUrl url;
        QList<QJsonObject> messages;  // in order; a message that is not a JSON object is kept as {}
        bool binaryOnly = true;       // every message came as a binary frame
        QList<QJsonObject> ofAction(const QString& action) const;
    };

    RelayPeer();
    ~RelayPeer();

    // "ws://127.0.0.1:<port>", the relay/base_url setting for the recogniser.
    QString baseUrl() const;
    // The final text the peer sends when a "STOP" arrives; no answer when unset.
    void setFinalOnStop(const QString& text) {
        finalOnStop_ = text;
        answerStop_ = true;
    }
    void send(int index, const QString& message);
    void close(int index);

    const std::vector<Connection>& connections() const { return connections_; }
    int connectionCount() const { return static_cast<int>(connections_.size()); }

    static QString status(int status, const QString& text);

  private:
    void accept();
    void onMessage(int index, const QByteArray& message, bool binary);

    QWebSocketServer server_;
    std::vector<Connection> connections_;
    std::vector<QWebSocket*> sockets_;
    QString finalOnStop_;
    bool answerStop_ = false;
};

}  // namespace sorvel::test
