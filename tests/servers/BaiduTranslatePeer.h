#pragma once

#include "servers/LoopbackHttpServer.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace sorvel::test {

// The Baidu translation service on loopback, checking each request as the service does: a form POST to
// /api/trans/vip/translate whose sign is recomputed from the received appid, q and salt with the peer's
// secret. A badly signed request gets the service's error 54001. A good one gets the next scripted reply or,
// without one, a translation of each line of q ("<to>:" + line), one result per line as the service gives.
class BaiduTranslatePeer {
  public:
    BaiduTranslatePeer(const QString& appId, const QString& secret);

    LoopbackHttpServer& server() { return server_; }
    QString baseUrl() const { return server_.baseUrl(); }
    const QList<RecordedHttpRequest>& requests() const { return server_.requests(); }
    // Why requests were refused, one line per refused request.
    const QStringList& problems() const { return problems_; }

    // The reply to the next well-formed request.
    void enqueue(const ScriptedHttpReply& reply) { script_.append(reply); }

    static ScriptedHttpReply errorReply(const QByteArray& code, const QByteArray& message);

  private:
    ScriptedHttpReply answer(const RecordedHttpRequest& request);

    QString appId_;
    QString secret_;
    LoopbackHttpServer server_;
    QList<ScriptedHttpReply> script_;
    QStringList problems_;
};

}  // namespace sorvel::test
