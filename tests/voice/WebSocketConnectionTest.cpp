/*
 * Exercises WebSocketConnection over real loopback sockets. A Recorder turns each handler callback
 * into a string, so a test can compare the whole ordered sequence of events at once. A
 * LoopbackServer accepts the peer side and collects the binary frames that reach it. Tests that
 * check time-outs install a VirtualScheduler through Seam and advance it by exact milliseconds.
 * Each test opens a connection, drives it through sending, finishSending or close, and then checks
 * the events, the ready state and what the peer received.
 */
#include "fakes/VirtualScheduler.h"
#include "platform/Seam.h"
#include "voice/recognisers/WebSocketConnection.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>

using sorvel::Scheduler;
using sorvel::Seam;
using sorvel::WebSocketConnection;
using sorvel::test::VirtualScheduler;

namespace {

// What the connection reported, in order.
struct Recorder {
    QStringList events;
    // True once the last event is a close or a failure, which tests treat as the end of the
    // connection; "open" or a message leaves it false.
    bool ended() const {
        return !events.isEmpty() &&
               (events.last().startsWith("close") || events.last().startsWith("failure"));
    }
    // The lambdas fill Handlers in order: open, text, binary, close, failure. A normal clean close
    // is recorded as "close:1000:clean".
    WebSocketConnection::Handlers handlers() {
        return {
            [this] { events << "open"; },
            [this](const QString& text) { events << "text:" + text; },
            [this](const QByteArray& data) { events << "binary:" + QString::fromUtf8(data); },
            [this](int code, const QString&, bool clean) {
                events << QString("close:%1:%2").arg(code).arg(clean ? "clean" : "unclean");
            },
            [this](const QString& message) { events << "failure:" + message; },
        };
    }
};

// A loopback WebSocket server that hands each accepted client socket to the test.
class LoopbackServer {
  public:
    // Port 0 lets the system pick a free port; url() reads it back through serverPort().
    LoopbackServer() : server_("test", QWebSocketServer::NonSecureMode) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QWebSocketServer::newConnection, [this] {
            // A single newConnection signal may cover several pending clients, so the loop drains
            // them all.
            while (QWebSocket* client = server_.nextPendingConnection()) {
                clients_.push_back(client);
                // Only binary frames from the client are recorded; text frames from the client are
                // not listened to.
                QObject::connect(client, &QWebSocket::binaryMessageReceived,
                                 [this](const QByteArray& data) { received << QString::fromUtf8(data); });
            }
        });
    }
    ~LoopbackServer() { qDeleteAll(clients_); }
    QUrl url(const QString& query = {}) const {
        QUrl url(QString("ws://127.0.0.1:%1/v1/test").arg(server_.serverPort()));
        url.setQuery(query);
        return url;
    }
    // The most recently accepted client, or null before any has connected.
    QWebSocket* client() { return clients_.empty() ? nullptr : clients_.back(); }
    bool waitForClient() {
        return QTest::qWaitFor(
            [this] { return client() && client()->state() == QAbstractSocket::ConnectedState; });
    }

    QStringList received;

  private:
    QWebSocketServer server_;
    std::vector<QWebSocket*> clients_;
};

// The port was free when probed and is released on return, so connecting to it is expected to be
// refused.
quint16 unusedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();  // closed again when `probe` goes
}

}  // namespace

TEST(WebSocketConnection, SendsAfterOpenOnlyAndKeepsReadingAfterFinishSending) {
    LoopbackServer server;
    Recorder recorder;
    WebSocketConnection connection(recorder.handlers());
    // Sending is refused before open(), while Connecting, and again once finishSending() has been
    // called.
    EXPECT_FALSE(connection.sendBinary("too early"));

    connection.open(server.url());
    EXPECT_EQ(connection.readyState(), WebSocketConnection::ReadyState::Connecting);
    EXPECT_FALSE(connection.sendBinary("still too early"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection.isOpen(); }));
    ASSERT_TRUE(server.waitForClient());
    EXPECT_TRUE(connection.sendBinary("audio"));
    EXPECT_TRUE(connection.sendBinary("--end--"));
    connection.finishSending();
    EXPECT_FALSE(connection.sendBinary("after the end"));
    // finishSending() stops outgoing data but leaves the connection in Closing, still reading,
    // until the peer closes.
    EXPECT_EQ(connection.readyState(), WebSocketConnection::ReadyState::Closing);

    // Waiting for both frames first makes the peer's replies arrive after our end marker, as the
    // comment below describes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.received.size() == 2; }));
    // The peer answers after our end marker, then closes: both reach us.
    server.client()->sendTextMessage("last result");
    server.client()->sendBinaryMessage("binary tail");
    server.client()->close(QWebSocketProtocol::CloseCodeNormal, "done");
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.ended(); }));
    EXPECT_EQ(recorder.events,
              (QStringList{"open", "text:last result", "binary:binary tail", "close:1000:clean"}));
    EXPECT_EQ(server.received, (QStringList{"audio", "--end--"}));
    EXPECT_EQ(connection.readyState(), WebSocketConnection::ReadyState::Closed);
}

TEST(WebSocketConnection, OwnerCloseAfterFinishSendingEndsAtOnceAndCloseIsIdempotent) {
    LoopbackServer server;
    Recorder recorder;
    WebSocketConnection connection(recorder.handlers());
    connection.open(server.url());
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection.isOpen(); }));
    connection.finishSending();
    connection.close();
    // The second close() must add nothing, so the recorder ends with exactly open and one close.
    connection.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.ended(); }));
    // The short wait gives any duplicate close callback a chance to show up before the count is
    // checked.
    QTest::qWait(20);
    EXPECT_EQ(recorder.events.size(), 2);
    EXPECT_EQ(recorder.events.first(), "open");
    EXPECT_TRUE(recorder.events.last().startsWith("close:"));
}

TEST(WebSocketConnection, DrainEndsAfterItsTimeOutWhenThePeerStaysSilent) {
    auto& clock = Seam<Scheduler>::install(std::make_unique<VirtualScheduler>());
    LoopbackServer server;
    Recorder recorder;
    WebSocketConnection connection(recorder.handlers());
    connection.open(server.url());
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection.isOpen(); }));
    connection.finishSending(5000);
    // With a 5000 ms drain, 4999 ms of virtual time must not end it, and the final 1 ms must.
    clock.advance(4999);
    QTest::qWait(20);
    EXPECT_FALSE(recorder.ended());
    clock.advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.ended(); }));
    EXPECT_TRUE(recorder.events.last().startsWith("close:"));
}

TEST(WebSocketConnection, PeerCloseWhileStreamingIsAClose) {
    LoopbackServer server;
    Recorder recorder;
    WebSocketConnection connection(recorder.handlers());
    connection.open(server.url());
    ASSERT_TRUE(server.waitForClient());
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection.isOpen(); }));
    server.client()->close(QWebSocketProtocol::CloseCodeGoingAway, "bye");
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.ended(); }));
    EXPECT_EQ(recorder.events, (QStringList{"open", "close:1001:clean"}));
}

TEST(WebSocketConnection, RefusedPortIsOneFailureAndNoClose) {
    Recorder recorder;
    WebSocketConnection connection(recorder.handlers());
    // The query carries a value that the failure message must not expose.
    connection.open(QUrl(QString("ws://127.0.0.1:%1/v1/test?secret=abc").arg(unusedPort())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.ended(); }));
    QTest::qWait(50);
    // A refused connection yields a single failure and no close event after it.
    ASSERT_EQ(recorder.events.size(), 1) << recorder.events.join(" | ").toStdString();
    EXPECT_TRUE(recorder.events.first().startsWith("failure:"));
    EXPECT_FALSE(recorder.events.first().contains("secret"));
    EXPECT_EQ(connection.readyState(), WebSocketConnection::ReadyState::Closed);
    EXPECT_FALSE(connection.sendBinary("x"));
}

TEST(WebSocketConnection, RejectedHandshakeIsAFailureWithoutTheAddress) {
    // A plain HTTP server that answers the upgrade request with 403.
    QTcpServer http;
    ASSERT_TRUE(http.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&http, &QTcpServer::newConnection, [&http] {
        QTcpSocket* socket = http.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, [socket] {
            socket->readAll();
            // Replying with 403 to the upgrade request makes the handshake fail at the HTTP stage.
            socket->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        });
    });
    Recorder recorder;
    WebSocketConnection connection(recorder.handlers());
    connection.open(QUrl(QString("ws://127.0.0.1:%1/v1/test?checksum=topsecret").arg(http.serverPort())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.ended(); }));
    QTest::qWait(50);
    ASSERT_EQ(recorder.events.size(), 1) << recorder.events.join(" | ").toStdString();
    EXPECT_TRUE(recorder.events.first().startsWith("failure:"));
    // The failure text must not contain the query value from the address.
    EXPECT_FALSE(recorder.events.first().contains("topsecret"));
}

TEST(WebSocketConnection, StalledHandshakeFailsAfterTheConnectTimeOut) {
    auto& clock = Seam<Scheduler>::install(std::make_unique<VirtualScheduler>());
    // The server accepts the TCP connection but never answers the handshake, so only the connect
    // time-out can end it.
    QTcpServer silent;  // accepts and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    Recorder recorder;
    WebSocketConnection connection(recorder.handlers());
    connection.open(QUrl(QString("ws://127.0.0.1:%1/v1/test").arg(silent.serverPort())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.hasPendingConnections(); }));
    // 59999 ms leaves nothing reported; the next 1 ms reaches 60000 and fails within advance()
    // itself, with no event-loop wait.
    clock.advance(59999);
    QTest::qWait(20);
    EXPECT_TRUE(recorder.events.isEmpty());
    clock.advance(1);
    EXPECT_EQ(recorder.events, (QStringList{"failure:the connection timed out"}));
    // No scheduled task may remain after the failure, so the time-out timer must not be left
    // pending.
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(WebSocketConnection, CloseWhileConnectingIsACloseWithoutOpen) {
    LoopbackServer server;
    Recorder recorder;
    WebSocketConnection connection(recorder.handlers());
    connection.open(server.url());
    // Closing while still Connecting reports one close and never an open.
    connection.close();
    EXPECT_FALSE(connection.sendBinary("x"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.ended(); }));
    QTest::qWait(50);
    ASSERT_EQ(recorder.events.size(), 1) << recorder.events.join(" | ").toStdString();
    EXPECT_TRUE(recorder.events.first().startsWith("close:"));
}

TEST(WebSocketConnection, OwnerMayDestroyTheConnectionFromItsCallbacks) {
    LoopbackServer server;
    std::unique_ptr<WebSocketConnection> connection;
    bool closed = false;
    // The open handler closes the connection, and both the close and the failure handlers destroy
    // it from inside the callback.
    connection = std::make_unique<WebSocketConnection>(WebSocketConnection::Handlers{
        [&] { connection->close(); },
        {},
        {},
        [&](int, const QString&, bool) {
            closed = true;
            connection.reset();
        },
        [&](const QString&) { connection.reset(); },
    });
    connection->open(server.url());
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }));
    EXPECT_EQ(connection, nullptr);
    // The wait lets the event loop run after the destruction so that any late callback would
    // surface.
    QTest::qWait(20);  // the socket is deleted later, without a callback into the gone object
}

TEST(WebSocketConnection, AMessageBeyondTheSizeCapEndsTheConnectionWithoutDeliveringIt) {
    LoopbackServer server;
    Recorder recorder;
    WebSocketConnection connection(recorder.handlers());
    connection.open(server.url());
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection.isOpen(); }));
    ASSERT_TRUE(server.waitForClient());
    // A message exactly at the cap is still delivered in full.
    server.client()->sendTextMessage(
        QString(WebSocketConnection::kMaxIncomingMessageBytes, 'a'));  // at the cap
    // One byte over the cap ends the connection with close code 1009, and neither this message nor
    // the text after it is delivered.
    server.client()->sendBinaryMessage(QByteArray(WebSocketConnection::kMaxIncomingMessageBytes + 1, 'b'));
    server.client()->sendTextMessage("after the large one");
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.ended(); }, 10000));
    ASSERT_EQ(recorder.events.size(), 3) << recorder.events.join("\n").left(300).toStdString();
    // The recorded entry is "text:" (5 characters) plus the cap, so the message at the cap arrived
    // whole.
    EXPECT_EQ(recorder.events[1].size(),
              QString("text:").size() + WebSocketConnection::kMaxIncomingMessageBytes);
    EXPECT_TRUE(recorder.events[2].startsWith("close:1009")) << recorder.events[2].toStdString();
}
