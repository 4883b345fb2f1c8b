#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QWebSocket;
class QWebSocketServer;

namespace sorvel::test {

// A streaming dictation service on 127.0.0.1 for tests. It checks each connection's signed address (the
// signature recomputed with the API secret from the received host and date), checks the frame sequence
// (one first frame with the service options, middle frames, exactly one last frame), collects the audio and
// answers with scripted results.
class IFlyDictationPeer {
  public:
    struct Connection {
        bool signatureValid = false;
        QString problem;         // the first thing that was wrong, empty when everything was right
        QStringList frameKinds;  // "first", "middle", "last" in arrival order
        QByteArray audio;        // the PCM of every frame, in order
        QByteArray firstFrameBytes;
        bool closedByClient = false;
        QJsonObject firstFrame() const;
    };

    IFlyDictationPeer(QString apiKey, QString apiSecret);
    ~IFlyDictationPeer();

    quint16 port() const;
    QString host() const;  // "127.0.0.1:port", the host the client signs

    // Messages sent, in order, right after the first frame arrives (partial results while the user speaks).
    void setResultsAfterFirstFrame(QStringList results) { resultsAfterFirst_ = std::move(results); }
    // Messages sent, in order, after the last frame.
    void setResultsAfterLastFrame(QStringList results) { resultsAfterLast_ = std::move(results); }

    const QList<Connection>& connections() const { return connections_; }
    int connectionCount() const { return static_cast<int>(connections_.size()); }

    // A result message in the service's form; the words of `text` are split at spaces.
    static QString result(const QString& text, const QString& pgs, bool last, int code = 0);

  private:
    void onNewConnection();
    void onFrame(int index, QWebSocket* socket, const QByteArray& frame);

    QString apiKey_;
    QString apiSecret_;
    std::unique_ptr<QWebSocketServer> server_;
    QList<Connection> connections_;
    QList<QPointer<QWebSocket>> sockets_;
    QStringList resultsAfterFirst_;
    QStringList resultsAfterLast_;
};

}  // namespace sorvel::test
