#pragma once

#include "servers/LoopbackHttpServer.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace sorvel::test {

// The Microsoft translator service on loopback (version 3.0), checking each request as the service does:
// POST /translate?api-version=3.0 with a target, the subscription key, a JSON body of {"Text"} elements.
// A missing or wrong key gets 401 with the service's error body, a malformed request 400. A good request
// gets the next scripted reply or, without one, each text translated as "<to>:" + text.
class MicrosoftTranslatorPeer {
  public:
    explicit MicrosoftTranslatorPeer(const QString& subscriptionKey);

    LoopbackHttpServer& server() { return server_; }
    QString baseUrl() const { return server_.baseUrl(); }
    // "127.0.0.1:<port>", what the Host header names.
    QString host() const;
    const QList<RecordedHttpRequest>& requests() const { return server_.requests(); }
    const QStringList& problems() const { return problems_; }

    void enqueue(const ScriptedHttpReply& reply) { script_.append(reply); }

    static ScriptedHttpReply errorReply(int status, int code, const QByteArray& message);

  private:
    ScriptedHttpReply answer(const RecordedHttpRequest& request);

    QString subscriptionKey_;
    LoopbackHttpServer server_;
    QList<ScriptedHttpReply> script_;
    QStringList problems_;
};

}  // namespace sorvel::test
