/*
 * Plays the speech relay over WebSocket on loopback. accept takes each new socket and gives it an
 * index, its position in both connections_ and sockets_, which stay parallel. Every incoming frame
 * is parsed and appended to that connection's record. send and close reach a socket by the same
 * index. A STOP is answered only after setFinalOnStop.
 */
#include "servers/RelayPeer.h"

#include <QJsonDocument>
#include <QWebSocket>

namespace sorvel::test {

// Keeps the arrival order of the matching messages.
QList<QJsonObject> RelayPeer::Connection::ofAction(const QString& action) const {
    QList<QJsonObject> result;
    for (const QJsonObject& message : messages) {
        if (message.value(QStringLiteral("action")).toString() == action) {
            result << message;
        }
    }
    return result;
}

RelayPeer::RelayPeer() : server_(QStringLiteral("relay"), QWebSocketServer::NonSecureMode) {
    // Port 0 lets the system pick a free port, which baseUrl then reports.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QWebSocketServer::newConnection, [this] { accept(); });
}

RelayPeer::~RelayPeer() {
    for (QWebSocket* socket : sockets_) {
        // Signals are cut before abort so the lambdas, which capture this, are not run while the
        // peer is being destroyed.
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
        socket->abort();
        delete socket;
    }
}

QString RelayPeer::baseUrl() const {
    return QStringLiteral("ws://127.0.0.1:%1").arg(server_.serverPort());
}

QString RelayPeer::status(int status, const QString& text) {
    // Compact JSON such as {"status":1003,"recognizeText":"done"}.
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("status"), status},
                                                       {QStringLiteral("recognizeText"), text}})
                                 .toJson(QJsonDocument::Compact));
}

void RelayPeer::send(int index, const QString& message) {
    // The index is the connection's arrival order; at throws std::out_of_range for an index past
    // the last connection.
    sockets_.at(static_cast<size_t>(index))->sendTextMessage(message);
}

void RelayPeer::close(int index) {
    sockets_.at(static_cast<size_t>(index))->close();
}

void RelayPeer::accept() {
    // Drains every pending socket, since one signal may announce more than one connection.
    while (QWebSocket* socket = server_.nextPendingConnection()) {
        const int index = static_cast<int>(connections_.size());
        connections_.push_back(Connection{socket->requestUrl(), {}, true});
        sockets_.push_back(socket);
        // The lambdas capture the index rather than the socket, so onMessage finds the record
        // without a lookup.
        QObject::connect(socket, &QWebSocket::binaryMessageReceived,
                         [this, index](const QByteArray& message) { onMessage(index, message, true); });
        QObject::connect(socket, &QWebSocket::textMessageReceived, [this, index](const QString& message) {
            onMessage(index, message.toUtf8(), false);
        });
    }
}

void RelayPeer::onMessage(int index, const QByteArray& message, bool binary) {
    Connection& connection = connections_[static_cast<size_t>(index)];
    // Invalid JSON or a non-object document yields an empty object, which is still recorded.
    const QJsonObject object = QJsonDocument::fromJson(message).object();
    connection.messages << object;
    // Once a text frame arrives the flag stays false for that connection.
    connection.binaryOnly = connection.binaryOnly && binary;
    // Each STOP is answered, on the same connection, with status 1003 and the configured text.
    if (answerStop_ && object.value(QStringLiteral("action")).toString() == QLatin1String("STOP")) {
        send(index, status(1003, finalOnStop_));
    }
}

}  // namespace sorvel::test
