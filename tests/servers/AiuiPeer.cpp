/*
 * Runs a loopback WebSocket server that plays the AIUI service for tests. The constructor listens
 * on a free port, and accept() records a Connection for each new socket and checks its query with
 * checkQuery. A socket is closed at once if its query has a problem or the mode is CloseEarly.
 * Connections, sockets and closed flags are three parallel vectors indexed by arrival order, and
 * onBinary, send, close, isClosed and per-connection scripts all use that index. Binary messages
 * are collected as audio until "--end--", which sends the connection's script; setMode can close,
 * reopen, pause or resume the listener between connections.
 */
#include "servers/AiuiPeer.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QWebSocket>

namespace sorvel::test {

namespace {
// Form decoding as HTTP servers commonly do it: "+" is a space, then percent escapes.
QString formDecode(QString value) {
    // Plus signs become spaces before percent decoding, so an escaped plus survives: "a+b%2Bc"
    // decodes to "a b+c".
    value.replace('+', ' ');
    return QUrl::fromPercentEncoding(value.toLatin1());
}
}  // namespace

AiuiPeer::AiuiPeer(QString appId, QString apiKey)
    : appId_(std::move(appId)),
      apiKey_(std::move(apiKey)),
      server_("aiui-peer", QWebSocketServer::NonSecureMode) {
    // Port 0 lets the system choose a free port; it is read back at once so setMode can reopen on
    // the same port after Refuse and baseUrl stays valid.
    server_.listen(QHostAddress::LocalHost, 0);
    port_ = server_.serverPort();
    QObject::connect(&server_, &QWebSocketServer::newConnection, [this] { accept(); });
}

// Signals are cut before abort so the disconnected handler does not run while the peer is being
// destroyed.
AiuiPeer::~AiuiPeer() {
    for (QWebSocket* socket : sockets_) {
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
        socket->abort();
        delete socket;
    }
}

QString AiuiPeer::baseUrl() const {
    return QString("ws://127.0.0.1:%1").arg(port_);
}

// Refuse closes the listener; any other mode first reopens it on the remembered port if it was
// closed, then pauses or resumes accepting.
void AiuiPeer::setMode(Mode mode) {
    mode_ = mode;
    if (mode == Mode::Refuse) {
        server_.close();
        return;
    }
    if (!server_.isListening()) {
        server_.listen(QHostAddress::LocalHost, port_);
    }
    if (mode == Mode::Stall) {
        server_.pauseAccepting();  // the kernel still completes the TCP connect; the handshake never comes
    } else {
        server_.resumeAccepting();
    }
}

// Scripts are appended, never replaced; onBinary walks them all and keeps the last match, so a
// later call for the same index wins.
void AiuiPeer::setScriptOnEnd(int index, QStringList messages, bool closeAfter) {
    scripts_.append({index, Script{std::move(messages), closeAfter}});
}

// Loops because several sockets may be pending per signal. The captured index is the slot in all
// three vectors, taken before the push_backs; a connection whose query fails is still recorded,
// then closed with the policy-violation code and the problem as reason.
void AiuiPeer::accept() {
    while (QWebSocket* socket = server_.nextPendingConnection()) {
        const int index = static_cast<int>(connections_.size());
        Connection connection;
        checkQuery(connection, socket->requestUrl().query(QUrl::FullyEncoded));
        connections_.push_back(connection);
        sockets_.push_back(socket);
        closed_.push_back(false);
        QObject::connect(socket, &QWebSocket::binaryMessageReceived,
                         [this, index](const QByteArray& message) { onBinary(index, message); });
        QObject::connect(socket, &QWebSocket::disconnected, [this, index] { closed_[index] = true; });
        if (!connection.problem.isEmpty()) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, connection.problem);
        } else if (mode_ == Mode::CloseEarly) {
            socket->close(QWebSocketProtocol::CloseCodeGoingAway, "closing early");
        }
    }
}

// queryOrder keeps every name in arrival order, duplicates included, while the map keeps the last
// value. The checks run in a fixed order, so problem names the first rule broken. The checksum is
// SHA-256 hex of API key, curtime and the param text still in base64: key "k", curtime "1", param
// "e30=" hash "k1e30=".
void AiuiPeer::checkQuery(Connection& connection, const QString& rawQuery) const {
    QMap<QString, QString> fields;
    for (const QString& pair : rawQuery.split('&', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf('=');
        const QString name = pair.left(equals);
        connection.queryOrder << name;
        fields.insert(name, equals < 0 ? QString() : formDecode(pair.mid(equals + 1)));
    }
    connection.appid = fields.value("appid");
    connection.curtime = fields.value("curtime");
    connection.checksum = fields.value("checksum");
    const QString param = fields.value("param");
    const QJsonDocument decoded = QJsonDocument::fromJson(QByteArray::fromBase64(param.toLatin1()));
    connection.param = decoded.object();

    const QString expectedChecksum =
        QCryptographicHash::hash((apiKey_ + connection.curtime + param).toUtf8(), QCryptographicHash::Sha256)
            .toHex();
    bool curtimeIsNumber = false;
    connection.curtime.toLongLong(&curtimeIsNumber);
    const QStringList paramKeys{"auth_id", "data_type", "dwa", "ptt", "result_level", "scene"};
    if (connection.queryOrder != QStringList{"appid", "checksum", "curtime", "param", "signtype"}) {
        connection.problem = "query fields: " + connection.queryOrder.join(',');
    } else if (connection.appid != appId_) {
        connection.problem = "unknown appid";
    } else if (fields.value("signtype") != "sha256") {
        connection.problem = "signtype";
    } else if (!curtimeIsNumber) {
        connection.problem = "curtime";
    } else if (connection.checksum != expectedChecksum) {
        connection.problem = "checksum";
    } else if (!decoded.isObject() || connection.param.keys() != paramKeys) {
        connection.problem = "param";
    } else {
        for (const QString& key : paramKeys) {
            if (!connection.param.value(key).isString()) {
                connection.problem = "param value " + key;
            }
        }
    }
}

// After the end marker, binary messages are only counted and never join the audio; the marker must
// arrive as a whole message.
void AiuiPeer::onBinary(int index, const QByteArray& message) {
    Connection& connection = connections_[index];
    if (connection.endReceived) {
        ++connection.messagesAfterEnd;
        return;
    }
    if (message == "--end--") {
        connection.endReceived = true;
        Script script = defaultScript_;
        for (const auto& [scriptIndex, own] : scripts_) {
            if (scriptIndex == index) {
                script = own;
            }
        }
        for (const QString& reply : script.messages) {
            sockets_[index]->sendTextMessage(reply);
        }
        if (script.closeAfter) {
            sockets_[index]->close();
        }
        return;
    }
    connection.audioMessages << message;
    connection.audio += message;
}

void AiuiPeer::send(int index, const QString& message) {
    sockets_.at(index)->sendTextMessage(message);
}

void AiuiPeer::close(int index) {
    sockets_.at(index)->close(QWebSocketProtocol::CloseCodeGoingAway, "closed by the peer");
}

bool AiuiPeer::isClosed(int index) const {
    return index < static_cast<int>(closed_.size()) && closed_[index];
}

QString AiuiPeer::result(const QString& text, const QString& pgs, bool isFinish) {
    return resultWords({QStringList{text}}, pgs, isFinish);
}

// Each inner list becomes one word whose candidates all score 0; "ls" and "is_finish" both carry
// isFinish, and "pgs" is left out when empty.
QString AiuiPeer::resultWords(const QList<QStringList>& candidatesPerWord, const QString& pgs,
                              bool isFinish) {
    QJsonArray ws;
    for (const QStringList& candidates : candidatesPerWord) {
        QJsonArray cw;
        for (const QString& candidate : candidates) {
            cw.append(QJsonObject{{"w", candidate}, {"sc", 0}});
        }
        ws.append(QJsonObject{{"bg", 0}, {"cw", cw}});
    }
    QJsonObject text{{"sn", 1}, {"ls", isFinish}, {"ws", ws}};
    if (!pgs.isEmpty()) {
        text.insert("pgs", pgs);
    }
    const QJsonObject data{{"sub", "iat"}, {"is_finish", isFinish}, {"text", text}};
    const QJsonObject message{
        {"action", "result"}, {"code", "0"}, {"desc", "success"}, {"sid", "test"}, {"data", data}};
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

QString AiuiPeer::errorMessage(int code, const QString& description) {
    const QJsonObject message{{"action", "error"}, {"code", QString::number(code)}, {"desc", description}};
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

}  // namespace sorvel::test
