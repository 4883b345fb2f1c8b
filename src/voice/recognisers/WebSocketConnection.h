#pragma once

#include "platform/Scheduler.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QObject;
class QWebSocket;

namespace sorvel {

// One client WebSocket connection (RFC 6455) over QWebSocket, with the behaviour the recognisers rely on and
// QWebSocket lacks:
// - finishSending() stops sending but keeps reading what the peer still sends (the last results) until the
//   owner calls close(), the peer closes, or a drain time-out passes; QWebSocket::close() alone would drop
//   those messages.
// - A connection that never opened (refused port, failed handshake, time-out) ends in onFailure, never in
//   onClose: QWebSocket reports a refused connect as a disconnect before the error.
// - The connect time-out is its own timer on the Scheduler seam (QWebSocket ignores the request's time-out).
// Every callback comes on the main thread. Exactly one of onClose and onFailure ends every connection that
// open() started, and nothing is called after it. A callback may destroy this object.
class WebSocketConnection {
  public:
    enum class ReadyState { Connecting, Open, Closing, Closed };

    static constexpr qint64 kDefaultConnectTimeoutMs = 60000;
    static constexpr qint64 kDefaultDrainTimeoutMs = 10000;
    // No result message of a recognition service comes near this; a peer that sends more is cut off with
    // close code 1009 (message too big) and the connection ends in onClose.
    static constexpr qint64 kMaxIncomingMessageBytes = 1024 * 1024;

    struct Handlers {
        std::function<void()> onOpen;
        std::function<void(const QString& message)> onText;
        std::function<void(const QByteArray& message)> onBinary;
        // The connection ended after it had opened, whoever closed it. `clean` is true when the closing
        // handshake completed.
        std::function<void(int code, const QString& reason, bool clean)> onClose;
        // The connection never opened. `message` says why in a few words; it never holds the address.
        std::function<void(const QString& message)> onFailure;
    };

    explicit WebSocketConnection(Handlers handlers);
    // Drops the connection without further callbacks.
    ~WebSocketConnection();
    WebSocketConnection(const WebSocketConnection&) = delete;
    WebSocketConnection& operator=(const WebSocketConnection&) = delete;

    // Starts connecting; call once. The address may carry credentials in its query: it is never logged.
    void open(const QUrl& url, qint64 connectTimeoutMs = kDefaultConnectTimeoutMs);

    ReadyState readyState() const { return state_; }
    bool isOpen() const { return state_ == ReadyState::Open; }

    // Sends one message; false (and nothing sent) unless the connection is open.
    bool sendBinary(const QByteArray& message);
    bool sendText(const QString& message);

    // No more messages will be sent; keeps delivering the peer's messages until close(), the peer's close,
    // or `drainTimeoutMs`, whichever comes first. While still connecting this is close().
    void finishSending(qint64 drainTimeoutMs = kDefaultDrainTimeoutMs);
    // Starts the closing handshake; drops a connection that is still connecting; nothing when closing or
    // closed. onClose follows (also for a connection dropped while connecting).
    void close();

  private:
    void connectSignals();
    void silenceAndAbort();
    void handleConnected();
    void handleDisconnected();
    void handleError();
    void reportFailureLater();
    void finish(bool opened);

    Handlers handlers_;
    ReadyState state_ = ReadyState::Closed;
    bool started_ = false;
    bool ended_ = false;          // onClose or onFailure has been called
    bool closedByUs_ = false;     // close() while connecting: a close, not a failure
    bool failureQueued_ = false;  // a failure report waits for the error text that follows a disconnect
    QString errorText_;
    std::unique_ptr<QObject> context_;  // receiver of the socket's signals; deleting it disconnects them
    QWebSocket* socket_ = nullptr;      // deleted later: it may be in the middle of emitting a signal
    Timer connectTimer_;
    Timer drainTimer_;
};

}  // namespace sorvel
