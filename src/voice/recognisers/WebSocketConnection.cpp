/*
 * Wraps a QWebSocket on the heap whose signals all go to a private QObject, context_, so
 * silenceAndAbort or destruction cuts them off in one step. open starts connecting and a connect
 * timer; handleConnected, handleDisconnected and handleError move state_ through Connecting, Open,
 * Closing and Closed. Every way out reaches finish, which ended_ lets run once and which calls
 * onClose or onFailure. Failures while connecting are reported on a queued call, so that the error
 * text following a disconnect is captured first.
 */
#include "voice/recognisers/WebSocketConnection.h"

#include <QMetaObject>
#include <QNetworkRequest>
#include <QObject>
#include <QWebSocket>

namespace sorvel {

WebSocketConnection::WebSocketConnection(Handlers handlers)
    : handlers_(std::move(handlers)), context_(std::make_unique<QObject>()) {}

// Signals are disconnected before the socket is dropped, so no callback reaches a destroyed
// object; the socket is deleted later because it may still be on the stack emitting a signal.
WebSocketConnection::~WebSocketConnection() {
    if (socket_) {
        silenceAndAbort();
        socket_->deleteLater();
    }
}

void WebSocketConnection::open(const QUrl& url, qint64 connectTimeoutMs) {
    // A second open is ignored, so one object serves one connection.
    if (started_) {
        return;
    }
    started_ = true;
    state_ = ReadyState::Connecting;
    socket_ = new QWebSocket();
    // Both limits are kMaxIncomingMessageBytes, 1024 * 1024 bytes.
    socket_->setMaxAllowedIncomingMessageSize(kMaxIncomingMessageBytes);
    socket_->setMaxAllowedIncomingFrameSize(kMaxIncomingMessageBytes);
    connectSignals();
    // The timer acts only while the connection is still connecting; once it has opened or ended, a
    // late firing does nothing.
    connectTimer_.start(connectTimeoutMs, [this] {
        if (state_ != ReadyState::Connecting) {
            return;
        }
        // Set before finish, so onFailure carries the time-out message.
        errorText_ = "the connection timed out";
        silenceAndAbort();
        finish(false);
    });
    QNetworkRequest request(url);
    socket_->open(request);
}

// Stops the socket at once; none of its signals reach us any more.
void WebSocketConnection::silenceAndAbort() {
    // Disconnecting everything from socket_ to context_ removes all the lambdas that
    // connectSignals made at once.
    QObject::disconnect(socket_, nullptr, context_.get(), nullptr);
    socket_->abort();
}

void WebSocketConnection::connectSignals() {
    QObject* context = context_.get();
    QObject::connect(socket_, &QWebSocket::connected, context, [this] { handleConnected(); });
    QObject::connect(socket_, &QWebSocket::disconnected, context, [this] { handleDisconnected(); });
    // The peer's close frame: nothing sent from now on would be read.
    QObject::connect(socket_, &QWebSocket::aboutToClose, context, [this] {
        // Only Open moves to Closing; a Closing state set by finishSending or close stays as it
        // is.
        if (state_ == ReadyState::Open) {
            state_ = ReadyState::Closing;
        }
    });
    QObject::connect(socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), context,
                     [this](QAbstractSocket::SocketError) { handleError(); });
    QObject::connect(socket_, &QWebSocket::textMessageReceived, context, [this](const QString& message) {
        // Messages still pass while Closing, which is what lets finishSending deliver the peer's
        // last results.
        if (state_ == ReadyState::Open || state_ == ReadyState::Closing) {
            if (auto onText = handlers_.onText) {
                onText(message);
            }
        }
    });
    QObject::connect(socket_, &QWebSocket::binaryMessageReceived, context, [this](const QByteArray& message) {
        if (state_ == ReadyState::Open || state_ == ReadyState::Closing) {
            if (auto onBinary = handlers_.onBinary) {
                onBinary(message);
            }
        }
    });
}

void WebSocketConnection::handleConnected() {
    // Ignores a late connected signal that comes after a time-out or after a close while
    // connecting.
    if (state_ != ReadyState::Connecting) {
        return;
    }
    connectTimer_.stop();
    state_ = ReadyState::Open;
    if (auto onOpen = handlers_.onOpen) {
        onOpen();
    }
}

void WebSocketConnection::handleDisconnected() {
    if (ended_) {
        return;
    }
    // Waiting one turn of the event loop lets handleError fill errorText_ before onFailure runs.
    if (state_ == ReadyState::Connecting && !closedByUs_) {
        // A refused connect: the error that says why comes after this signal.
        reportFailureLater();
        return;
    }
    // Every disconnect that reaches here ends as a close: either the connection had opened, or
    // closedByUs_ makes finish choose onClose.
    finish(!closedByUs_);
}

void WebSocketConnection::handleError() {
    if (ended_) {
        return;
    }
    errorText_ = socket_->errorString();
    // While connecting, the error alone also queues the failure; failureQueued_ keeps the report
    // from being queued twice.
    if (state_ == ReadyState::Connecting && !closedByUs_) {
        reportFailureLater();
    }
    // After the open, the disconnect that follows an error ends the connection as a close.
}

void WebSocketConnection::reportFailureLater() {
    if (failureQueued_) {
        return;
    }
    // The call is queued on context_, so Qt drops it if this object is destroyed first.
    failureQueued_ = true;
    QMetaObject::invokeMethod(
        context_.get(),
        [this] {
            // The time-out or a close may have ended the connection while the call waited.
            if (!ended_) {
                silenceAndAbort();
                finish(false);
            }
        },
        Qt::QueuedConnection);
}

void WebSocketConnection::finish(bool opened) {
    if (ended_) {
        return;
    }
    ended_ = true;
    // Example: close() while connecting sets closedByUs_, so finish(false) still ends in onClose,
    // not onFailure.
    const bool wasOpenOrClosedByUs = opened || closedByUs_;
    state_ = ReadyState::Closed;
    connectTimer_.stop();
    drainTimer_.stop();
    if (wasOpenOrClosedByUs) {
        // Without a socket there is no close frame, so 1006, the RFC 6455 code for an abnormal
        // close, is reported.
        const int code = socket_ ? static_cast<int>(socket_->closeCode()) : 1006;
        const QString reason = socket_ ? socket_->closeReason() : QString();
        const bool clean = socket_ &&
                           socket_->closeCode() != QWebSocketProtocol::CloseCodeAbnormalDisconnection &&
                           socket_->error() == QAbstractSocket::UnknownSocketError;
        if (auto onClose = handlers_.onClose) {
            onClose(code, reason, clean);  // may destroy this object
        }
        // Returns straight after the callback, since the object may no longer exist.
        return;
    }
    // An empty errorText_, as after a disconnect with no error, gives the generic refusal text.
    const QString message = errorText_.isEmpty() ? QStringLiteral("the connection was refused") : errorText_;
    if (auto onFailure = handlers_.onFailure) {
        onFailure(message);  // may destroy this object
    }
}

bool WebSocketConnection::sendBinary(const QByteArray& message) {
    if (state_ != ReadyState::Open) {
        return false;
    }
    // Counts as sent only when the socket accepted every byte.
    return socket_->sendBinaryMessage(message) == message.size();
}

bool WebSocketConnection::sendText(const QString& message) {
    if (state_ != ReadyState::Open) {
        return false;
    }
    // Text sends count any non-negative result as success, unlike sendBinary.
    return socket_->sendTextMessage(message) >= 0;
}

void WebSocketConnection::finishSending(qint64 drainTimeoutMs) {
    if (state_ == ReadyState::Connecting) {
        close();
        return;
    }
    if (state_ != ReadyState::Open) {
        return;
    }
    // Closing blocks further sends, since both send methods need Open, while incoming messages
    // still get through; the drain timer then starts the closing handshake unless close() or the
    // peer does so first.
    state_ = ReadyState::Closing;
    drainTimer_.start(drainTimeoutMs, [this] {
        if (!ended_) {
            socket_->close();
        }
    });
}

void WebSocketConnection::close() {
    switch (state_) {
        case ReadyState::Connecting:
            // Dropped while still connecting: the owner asked for it, so it ends as a close.
            closedByUs_ = true;
            state_ = ReadyState::Closing;
            silenceAndAbort();
            // finish runs on a later turn, so close() returns before onClose, which may destroy
            // this object.
            QMetaObject::invokeMethod(
                context_.get(), [this] { finish(false); }, Qt::QueuedConnection);
            return;
        case ReadyState::Open:
        case ReadyState::Closing:
            // Closing without an active drain timer means socket_->close() has already run or the
            // peer's close frame has come; with the timer running, the state came from
            // finishSending and the handshake still has to start.
            if (state_ == ReadyState::Closing && !drainTimer_.isActive()) {
                return;  // the closing handshake is already under way
            }
            drainTimer_.stop();
            state_ = ReadyState::Closing;
            socket_->close();
            return;
        case ReadyState::Closed:
            return;
    }
}

}  // namespace sorvel
