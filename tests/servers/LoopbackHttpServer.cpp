/*
 * Serves HTTP on a loopback port for tests. Each socket's bytes gather in buffers_, takeRequest
 * cuts off every complete request, and each one is recorded in requests_ and answered. Replies
 * come from the queue first, then the handler, then the 404 default. RecordedHttpRequest splits
 * the target into path and query and decodes query or form fields, and waitUntil lets tests spin
 * the event loop until a condition holds.
 */
#include "servers/LoopbackHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

namespace sorvel::test {

namespace {
// plusIsSpace applies before percent decoding, so form bodies turn "+" into spaces and "%2B" into
// a plus. Empty pairs are skipped, a pair without "=" gets an empty value, and a repeated key
// keeps its last value.
QMap<QString, QString> decodeFields(QByteArray text, bool plusIsSpace) {
    QMap<QString, QString> fields;
    if (plusIsSpace) {
        text.replace('+', ' ');
    }
    for (const QByteArray& pair : text.split('&')) {
        if (pair.isEmpty()) {
            continue;
        }
        const qsizetype equals = pair.indexOf('=');
        const QByteArray key = equals < 0 ? pair : pair.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        fields.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return fields;
}
}  // namespace

QString RecordedHttpRequest::path() const {
    const qsizetype question = target.indexOf('?');
    return QString::fromUtf8(question < 0 ? target : target.left(question));
}

QByteArray RecordedHttpRequest::rawQuery() const {
    const qsizetype question = target.indexOf('?');
    return question < 0 ? QByteArray() : target.mid(question + 1);
}

QMap<QString, QString> RecordedHttpRequest::queryFields() const {
    return decodeFields(rawQuery(), false);
}

QMap<QString, QString> RecordedHttpRequest::formFields() const {
    return decodeFields(body, true);
}

ScriptedHttpReply ScriptedHttpReply::json(const QByteArray& body, int status, const QByteArray& contentType) {
    return text(body, contentType, status);
}

// The reason is "OK" for 2xx and "Error" otherwise; an empty content type adds no header.
ScriptedHttpReply ScriptedHttpReply::text(const QByteArray& body, const QByteArray& contentType, int status) {
    ScriptedHttpReply reply;
    reply.status = status;
    reply.reason = status >= 200 && status < 300 ? "OK" : "Error";
    reply.body = body;
    if (!contentType.isEmpty()) {
        reply.headers.append({"Content-Type", contentType});
    }
    return reply;
}

LoopbackHttpServer::LoopbackHttpServer() : server_(new QTcpServer(this)) {
    defaultReply_ = ScriptedHttpReply::text("not found", "text/plain", 404);
    connect(server_, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
    server_->listen(QHostAddress::LocalHost, 0);
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

quint16 LoopbackHttpServer::port() const {
    return server_->serverPort();
}

QString LoopbackHttpServer::baseUrl() const {
    return QString("http://127.0.0.1:%1").arg(port());
}

// Spins the event loop through QTest until at least count requests are recorded or timeoutMs
// passes.
bool LoopbackHttpServer::waitForRequests(int count, int timeoutMs) const {
    return waitUntil([&] { return requests_.size() >= count; }, timeoutMs);
}

void LoopbackHttpServer::onNewConnection() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        buffers_.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            buffers_.remove(socket);
            socket->deleteLater();
        });
    }
}

// A request only partly buffered stays in the buffer until the next readyRead; every complete one
// is recorded and answered in turn.
void LoopbackHttpServer::onReadyRead(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    RecordedHttpRequest request;
    while (takeRequest(buffer, request)) {
        requests_.append(request);
        answer(socket, request);
        request = {};
    }
}

// Takes one complete request (Content-Length or chunked body) off the front of `buffer`.
bool LoopbackHttpServer::takeRequest(QByteArray& buffer, RecordedHttpRequest& request) const {
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        return false;
    }
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) {
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
        }
    }
    // Skips the blank line after the headers.
    qsizetype position = headerEnd + 4;
    if (request.header("transfer-encoding").toLower() == "chunked") {
        QByteArray body;
        for (;;) {
            const qsizetype lineEnd = buffer.indexOf("\r\n", position);
            if (lineEnd < 0) {
                return false;
            }
            bool ok = false;
            // Chunk sizes are hex, so "1a" means 26 bytes. The method returns false until the
            // chunk and its CRLF are fully buffered, and a zero-size chunk ends the body.
            const qsizetype size = buffer.mid(position, lineEnd - position).trimmed().toLongLong(&ok, 16);
            if (!ok || buffer.size() < lineEnd + 2 + size + 2) {
                return false;
            }
            body += buffer.mid(lineEnd + 2, size);
            position = lineEnd + 2 + size + 2;
            if (size == 0) {
                break;
            }
        }
        request.body = body;
    } else {
        // A missing Content-Length reads as 0, giving an empty body.
        const qsizetype length = request.header("content-length").toLongLong();
        if (buffer.size() < position + length) {
            return false;
        }
        request.body = buffer.mid(position, length);
        position += length;
    }
    // The request leaves the buffer only here, so each false return above leaves the buffer
    // untouched for the next read.
    buffer.remove(0, position);
    return true;
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const RecordedHttpRequest& request) {
    ScriptedHttpReply reply = defaultReply_;
    if (!queue_.isEmpty()) {
        reply = queue_.takeFirst();
    } else if (handler_) {
        reply = handler_(request);
    }
    // A neverAnswer reply writes nothing and leaves the connection open.
    if (reply.neverAnswer) {
        return;
    }
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
    for (const auto& [name, value] : reply.headers) {
        bytes += name + ": " + value + "\r\n";
    }
    // Content-Length is always computed from the body, and Connection: close is added before the
    // socket is closed after writing.
    bytes += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    bytes += reply.body;
    socket->write(bytes);
    socket->disconnectFromHost();
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

}  // namespace sorvel::test
