/*
 * Runs a loopback WebSocket server that plays the streaming dictation service. onNewConnection
 * records a Connection per socket, recomputes the HMAC signature from the received host and date,
 * and closes the socket at once if it fails. onFrame then checks each binary frame's status
 * sequence and audio format, appends the decoded audio, and replies with the scripted messages
 * after the first and last frames. Sockets are tracked through QPointer so the destructor deletes
 * only those not yet deleted after disconnecting.
 */
#include "servers/IFlyDictationPeer.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

namespace sorvel::test {

QJsonObject IFlyDictationPeer::Connection::firstFrame() const {
    return QJsonDocument::fromJson(firstFrameBytes).object();
}

IFlyDictationPeer::IFlyDictationPeer(QString apiKey, QString apiSecret)
    : apiKey_(std::move(apiKey)),
      apiSecret_(std::move(apiSecret)),
      server_(std::make_unique<QWebSocketServer>("dictation", QWebSocketServer::NonSecureMode)) {
    // Port 0 lets the system choose; port() reads it back from the server on every call.
    server_->listen(QHostAddress::LocalHost, 0);
    QObject::connect(server_.get(), &QWebSocketServer::newConnection, server_.get(),
                     [this] { onNewConnection(); });
}

IFlyDictationPeer::~IFlyDictationPeer() {
    // The server does not own the sockets it accepted; those still open go now, without reaching this peer.
    for (const QPointer<QWebSocket>& socket : std::as_const(sockets_)) {
        // A QPointer becomes null once the socket's deleteLater has run, so only live sockets are
        // deleted here.
        if (socket) {
            QObject::disconnect(socket, nullptr, nullptr, nullptr);
            delete socket.data();
        }
    }
}

quint16 IFlyDictationPeer::port() const {
    return server_->serverPort();
}

QString IFlyDictationPeer::host() const {
    return QString("127.0.0.1:%1").arg(port());
}

// Empty parts are dropped, and each word gets a single candidate: "hello  world" gives two word
// entries.
QString IFlyDictationPeer::result(const QString& text, const QString& pgs, bool last, int code) {
    QJsonArray words;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        words.append(QJsonObject{{"cw", QJsonArray{QJsonObject{{"w", word}}}}});
    }
    const QJsonObject result{{"ws", words}, {"pgs", pgs}, {"ls", last}, {"sn", 1}};
    const QJsonObject message{
        {"code", code}, {"message", "success"}, {"data", QJsonObject{{"result", result}}}};
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

// The connection is recorded before the signature check, so a rejected one still counts, with
// problem "bad signature".
void IFlyDictationPeer::onNewConnection() {
    QWebSocket* socket = server_->nextPendingConnection();
    sockets_.append(socket);
    const int index = static_cast<int>(connections_.size());
    connections_.append(Connection{});
    Connection& connection = connections_.last();

    // The signature is recomputed from what arrived, independently of the client's code.
    const QUrl url = socket->requestUrl();
    const QUrlQuery query(url);
    const QString date = query.queryItemValue("date", QUrl::FullyDecoded);
    const QString host = query.queryItemValue("host", QUrl::FullyDecoded);
    const QByteArray authorization =
        QByteArray::fromBase64(query.queryItemValue("authorization", QUrl::FullyDecoded).toLatin1());
    // Host, date and the request line are joined by newlines; their HMAC-SHA256 under the API
    // secret, in base64, must equal the signature carried in the authorization.
    const QByteArray signedText =
        QString("host: %1\ndate: %2\nGET /v2/iat HTTP/1.1").arg(host, date).toUtf8();
    const QByteArray expected =
        QMessageAuthenticationCode::hash(signedText, apiSecret_.toUtf8(), QCryptographicHash::Sha256)
            .toBase64();
    const QRegularExpression form(
        R"re(^api_key="([^"]*)", algorithm="hmac-sha256", headers="host date request-line", signature="([^"]*)"$)re");
    const auto match = form.match(QString::fromUtf8(authorization));
    // The path, the host (which must equal this peer's own host string), the api_key and the
    // signature must all match, and the date must end with " GMT".
    connection.signatureValid = url.path() == "/v2/iat" && host == this->host() && match.hasMatch() &&
                                match.captured(1) == apiKey_ && match.captured(2).toLatin1() == expected &&
                                date.endsWith(" GMT");
    if (!connection.signatureValid) {
        connection.problem = "bad signature";
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, "unauthorized");
    }
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket,
                     [this, index, socket](const QByteArray& frame) { onFrame(index, socket, frame); });
    // closedByClient is set only for a normal close code; the socket is then deleted later, which
    // nulls its entry in sockets_.
    QObject::connect(socket, &QWebSocket::disconnected, socket, [this, index, socket] {
        connections_[index].closedByClient = socket->closeCode() == QWebSocketProtocol::CloseCodeNormal;
        socket->deleteLater();
    });
}

// Only the first problem is kept, but every check still runs; the frame is always recorded and its
// audio added, even after a problem.
void IFlyDictationPeer::onFrame(int index, QWebSocket* socket, const QByteArray& frame) {
    Connection& connection = connections_[index];
    const QJsonObject data = QJsonDocument::fromJson(frame).object().value("data").toObject();
    const int status = data.value("status").toInt(-1);
    // Any status other than 0, 1 or 2, including a frame that is not JSON (status -1), counts as
    // "unknown".
    const QString kind = status == 0 ? "first" : status == 1 ? "middle" : status == 2 ? "last" : "unknown";
    auto problem = [&](const QString& text) {
        if (connection.problem.isEmpty()) {
            connection.problem = text;
        }
    };
    if (!frame.contains('\n')) {
        problem("frame is not pretty-printed");
    }
    if (connection.frameKinds.contains("last")) {
        problem("frame after the last frame");
    }
    // The first frame must be "first" and no later one may be; kinds "first", "first" report a
    // second first frame.
    if (connection.frameKinds.isEmpty() != (kind == "first")) {
        problem(kind == "first" ? "second first frame" : "stream does not begin with a first frame");
    }
    if (data.value("format").toString() != "audio/L16;rate=16000" ||
        data.value("encoding").toString() != "raw") {
        problem("bad audio format");
    }
    connection.frameKinds << kind;
    if (kind == "first") {
        connection.firstFrameBytes = frame;
    }
    connection.audio += QByteArray::fromBase64(data.value("audio").toString().toLatin1());
    // Replies go only after first and last frames; middle and unknown frames get none.
    const QStringList& replies = kind == "first"  ? resultsAfterFirst_
                                 : kind == "last" ? resultsAfterLast_
                                                  : QStringList();
    for (const QString& message : replies) {
        socket->sendTextMessage(message);
    }
}

}  // namespace sorvel::test
