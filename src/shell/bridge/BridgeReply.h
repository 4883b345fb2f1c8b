#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace sorvel {

// The envelope that answers every request, as compact JSON text:
// {"message":"获取成功","code":0,"data":DATA,"request":REQUEST}. DATA is a text result unchanged, a list or
// an object as compact JSON text (the page parses it a second time), and "" when no operation produced a
// result.
QString bridgeEnvelope(const std::optional<QJsonValue>& result, const QString& request);

// True for "" and for a dotted JavaScript identifier ("onReply", "app.bridge.reply"): the only function names
// that may be written into a reply script.
bool isPageFunctionName(const QString& name);

// The script that hands a reply to the page function: "name(reply);". Nothing (and a log line) when the
// reply is empty or the name is not a page-function name, so that no text of a page can become code.
std::optional<QString> bridgeReplyScript(const QString& reply, const QString& functionName);

}  // namespace sorvel
