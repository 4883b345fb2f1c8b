#include "shell/startup/SingleInstance.h"

#include "platform/Log.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace sorvel {

namespace {
constexpr QByteArrayView kReopenRequest = "reopen\n";
constexpr QByteArrayView kReopenAnswer = "ok\n";
constexpr int kWaitMs = 3000;

QString runtimeDir() {
    // XDG_RUNTIME_DIR, or a private folder that Qt makes in the temporary folder when it is not set.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}
}  // namespace

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() {
    server_.close();
}

QString SingleInstance::socketPath() {
    return runtimeDir() + "/sorvel-instance";
}

bool SingleInstance::claim(std::function<void()> reopen) {
    QDir().mkpath(runtimeDir());
    lock_ = std::make_unique<QLockFile>(socketPath() + ".lock");
    lock_->setStaleLockTime(0);  // a lock is stale only when its process is gone
    if (!lock_->tryLock(0)) {
        if (lock_->error() == QLockFile::LockFailedError) {
            lock_.reset();
            askRunningInstanceToReopen();
            return false;
        }
        KXLog("cannot make the instance lock: another launch may start a second Sorvel");
    }
    reopen_ = std::move(reopen);
    // The lock is ours, so a socket file left over by a process that ended abruptly can go.
    QLocalServer::removeServer(socketPath());
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketPath())) {
        KXLog("cannot listen for reopen requests: %1", server_.errorString());
        return true;
    }
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
        while (QLocalSocket* peer = server_.nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
                if (!peer->canReadLine()) {
                    if (peer->bytesAvailable() > 64) {
                        peer->abort();  // not one of ours
                    }
                    return;
                }
                const QByteArray line = peer->readLine(64);
                if (line == kReopenRequest) {
                    peer->write(kReopenAnswer.data(), kReopenAnswer.size());
                    peer->flush();
                    if (reopen_) {
                        reopen_();
                    }
                }
                peer->disconnectFromServer();
            });
        }
    });
    return true;
}

bool SingleInstance::askRunningInstanceToReopen() {
    // The running process may have taken the lock a moment ago and not be listening yet.
    QLocalSocket socket;
    QElapsedTimer waited;
    waited.start();
    socket.connectToServer(socketPath());
    while (!socket.waitForConnected(200)) {
        if (waited.elapsed() > kWaitMs) {
            KXLog("Sorvel runs already but did not answer");
            return false;
        }
        QThread::msleep(100);
        socket.connectToServer(socketPath());
    }
    socket.write(kReopenRequest.data(), kReopenRequest.size());
    socket.flush();
    const bool answered = socket.waitForReadyRead(kWaitMs) && socket.readLine(64) == kReopenAnswer;
    KXLog(answered ? "Sorvel runs already: its window comes forward"
                   : "Sorvel runs already but did not answer");
    return answered;
}

}  // namespace sorvel
