/*
 * Produces the text sent back to a page. bridgeEnvelope wraps an operation's result, as JSON text,
 * in the fixed success envelope, and bridgeReplyScript turns that text into a call of the page's
 * function, but only when the name passes isPageFunctionName.
 */
#include "shell/bridge/BridgeReply.h"

#include "platform/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sorvel {

namespace {
QString compactJson(const QJsonValue& value) {
    // Strings never reach this function, since bridgeEnvelope passes them through unchanged. An
    // array stays an array, and any other value is written through toObject.
    const QJsonDocument document =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

bool isIdentifierStart(QChar c) {
    // ASCII only: a letter outside a–z or A–Z is refused, even where JavaScript would accept it.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool isIdentifierPart(QChar c) {
    return isIdentifierStart(c) || (c >= '0' && c <= '9');
}
}  // namespace

QString bridgeEnvelope(const std::optional<QJsonValue>& result, const QString& request) {
    QString data;
    if (result) {
        data = result->isString() ? result->toString() : compactJson(*result);
    }
    const QJsonObject envelope{
        {"message", QStringLiteral("获取成功")},
        {"code", 0},
        {"data", data},
        {"request", request},
    };
    return QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact));
}

bool isPageFunctionName(const QString& name) {
    if (name.isEmpty()) {
        // The empty name passes, and bridgeReplyScript then builds "(reply);".
        return true;
    }
    // Empty parts fail, so "a..b", ".a" and "a." are refused. "app.bridge.reply" passes, while
    // "1x" and "a-b" fail on their characters.
    for (const QString& part : name.split('.')) {
        if (part.isEmpty() || !isIdentifierStart(part[0])) {
            return false;
        }
        for (const QChar c : part) {
            if (!isIdentifierPart(c)) {
                return false;
            }
        }
    }
    return true;
}

std::optional<QString> bridgeReplyScript(const QString& reply, const QString& functionName) {
    if (reply.isEmpty()) {
        KXLog("注入js失败");
        return std::nullopt;
    }
    if (!isPageFunctionName(functionName)) {
        // The name is not logged whole: it is the page's text and may be long.
        KXLog("not a page function name, no reply evaluated: %1", functionName.left(64));
        return std::nullopt;
    }
    // The reply is inserted as written: "onReply" with {"code":0} gives "onReply({"code":0});".
    return QString("%1(%2);").arg(functionName, reply);
}

}  // namespace sorvel
