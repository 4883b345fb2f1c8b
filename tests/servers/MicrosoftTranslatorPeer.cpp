/*
 * Stands in for the translator service on loopback: each request the server receives goes to
 * answer, which checks it the way the service does and replies with either the service's error
 * body, a scripted reply or a generated translation. Checks run in a fixed order and the first
 * failure decides the reply. A failed check also adds a reason to problems_, so a test can see why
 * a request was refused. Host and trace-id faults only add a reason and never change the reply.
 */
#include "servers/MicrosoftTranslatorPeer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sorvel::test {

MicrosoftTranslatorPeer::MicrosoftTranslatorPeer(const QString& subscriptionKey)
    : subscriptionKey_(subscriptionKey) {
    // The handler runs only when the server's own queue is empty, so replies put straight on
    // server() skip every check below.
    server_.setHandler([this](const RecordedHttpRequest& request) { return answer(request); });
}

QString MicrosoftTranslatorPeer::host() const {
    // The port is the one the server chose, so the expected Host value is only known after
    // construction.
    return QString("127.0.0.1:%1").arg(server_.port());
}

ScriptedHttpReply MicrosoftTranslatorPeer::errorReply(int status, int code, const QByteArray& message) {
    // Builds {"error":{"code":...,"message":...}}; for example errorReply(401, 401000, m) gives an
    // HTTP 401 whose body carries code 401000 and m.
    const QJsonObject error{{"error", QJsonObject{{"code", code}, {"message", QString::fromUtf8(message)}}}};
    return ScriptedHttpReply::json(QJsonDocument(error).toJson(QJsonDocument::Compact), status);
}

ScriptedHttpReply MicrosoftTranslatorPeer::answer(const RecordedHttpRequest& request) {
    // Records why the request was refused before answering, so problems() lists every refusal in
    // arrival order.
    const auto refuse = [this](const QString& why, int status, int code, const QByteArray& message) {
        problems_ << why;
        return errorReply(status, code, message);
    };
    if (request.method != "POST" || request.path() != "/translate") {
        return refuse("not a POST to /translate", 404, 404001, "The requested resource was not found.");
    }
    const QMap<QString, QString> query = request.queryFields();
    if (query.value("api-version") != "3.0") {
        return refuse("no api-version 3.0", 400, 400021, "The API version parameter is missing or invalid.");
    }
    if (query.value("to").isEmpty()) {
        return refuse("no target language", 400, 400036, "The target language is not valid.");
    }
    // Header names are looked up in lower case, so the client's spelling of the name does not
    // matter; a missing header compares as empty bytes.
    if (request.header("ocp-apim-subscription-key") != subscriptionKey_.toUtf8()) {
        return refuse("wrong subscription key", 401, 401000,
                      "The request is not authorized because credentials are missing or invalid.");
    }
    // A wrong Host or a missing trace id is noted but still answered normally, unlike the checks
    // that refuse.
    if (request.header("host") != host().toUtf8()) {
        problems_ << "Host header " + QString::fromUtf8(request.header("host"));
    }
    if (request.header("x-clienttraceid").isEmpty()) {
        problems_ << "no X-ClientTraceId";
    }
    if (!request.header("content-type").startsWith("application/json")) {
        return refuse("body not labelled JSON", 415, 415000,
                      "The Content-Type header is missing or invalid.");
    }
    const QJsonDocument body = QJsonDocument::fromJson(request.body);
    if (!body.isArray() || body.array().isEmpty()) {
        return refuse("body not a list of texts", 400, 400074, "The body of the request is not valid JSON.");
    }
    // Scripted replies are handed out only to requests that got this far, one per request, before
    // the per-element Text check.
    if (!script_.isEmpty()) {
        return script_.takeFirst();
    }
    QJsonArray replies;
    for (const QJsonValue& element : body.array()) {
        // One element without a string Text refuses the whole request, even if earlier elements
        // were already turned into replies.
        if (!element.toObject().value("Text").isString()) {
            return refuse("an element without Text", 400, 400074,
                          "The body of the request is not valid JSON.");
        }
        const QString text = element.toObject().value("Text").toString();
        // With to=de and Text "hi" this yields {"translations":[{"text":"de:hi","to":"de"}]}.
        QJsonObject reply{{"translations", QJsonArray{QJsonObject{{"text", query.value("to") + ":" + text},
                                                                  {"to", query.value("to")}}}}};
        // detectedLanguage is added only when the request named no source language.
        if (query.value("from").isEmpty()) {
            reply.insert("detectedLanguage", QJsonObject{{"language", "en"}, {"score", 1.0}});
        }
        replies.append(reply);
    }
    return ScriptedHttpReply::json(QJsonDocument(replies).toJson(QJsonDocument::Compact));
}

}  // namespace sorvel::test
