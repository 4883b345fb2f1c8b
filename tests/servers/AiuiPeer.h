#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWebSocketServer>

#include <utility>
#include <vector>

class QWebSocket;

namespace sorvel::test {

// A loopback stand-in for the AIUI service (127.0.0.1, a free port). It checks every connection's query the
// way the service does (fields in order, checksum recomputed from the received fields with the API key, param
// decoded), collects the audio, and answers the end marker with scripted result messages. It can also refuse
// connections, close them right after the open, or leave the handshake unanswered.
class AiuiPeer {
  public:
    enum class Mode {
        Answer,      // accept, collect audio, answer the end marker with the script
        Refuse,      // nothing listens on the port any more
        CloseEarly,  // accept and close at once
        Stall,       // accept the TCP connection and never answer the handshake
    };

    struct Connection {
        QString problem;  // why the query is wrong; empty when it is right
        QString appid;
        QString curtime;
        QString checksum;
        QJsonObject param;                // the decoded parameter object
        QStringList queryOrder;           // the query's field names in order
        QList<QByteArray> audioMessages;  // every binary message but the end marker, in order
        QByteArray audio;                 // all of them joined
        bool endReceived = false;
        int messagesAfterEnd = 0;  // binary messages that came after the end marker
    };

    AiuiPeer(QString appId, QString apiKey);
    ~AiuiPeer();

    quint16 port() const { return port_; }
    // "ws://127.0.0.1:<port>", the base address the recogniser is given.
    QString baseUrl() const;

    void setMode(Mode mode);
    // Messages sent when the end marker arrives on connection `index` (0-based); connections without their
    // own script use the default script. `closeAfter`: the peer closes after sending them.
    void setScriptOnEnd(QStringList messages, bool closeAfter = false) {
        defaultScript_ = {messages, closeAfter};
    }
    void setScriptOnEnd(int index, QStringList messages, bool closeAfter = false);
    // Sends a text message on connection `index` now.
    void send(int index, const QString& message);
    // Closes connection `index` from the peer's side.
    void close(int index);

    const std::vector<Connection>& connections() const { return connections_; }
    int connectionCount() const { return static_cast<int>(connections_.size()); }
    // True once connection `index` exists and has ended.
    bool isClosed(int index) const;

    // A result message as the service sends it.
    static QString result(const QString& text, const QString& pgs, bool isFinish);
    // A result message with a word list; an empty candidate list stands for a word without candidates.
    static QString resultWords(const QList<QStringList>& candidatesPerWord, const QString& pgs,
                               bool isFinish);
    static QString errorMessage(int code, const QString& description);

  private:
    struct Script {
        QStringList messages;
        bool closeAfter = false;
    };
    void accept();
    void checkQuery(Connection& connection, const QString& rawQuery) const;
    void onBinary(int index, const QByteArray& message);

    QString appId_;
    QString apiKey_;
    QWebSocketServer server_;
    quint16 port_ = 0;
    Mode mode_ = Mode::Answer;
    Script defaultScript_;
    QList<std::pair<int, Script>> scripts_;
    std::vector<Connection> connections_;
    std::vector<QWebSocket*> sockets_;
    std::vector<bool> closed_;
};

}  // namespace sorvel::test
