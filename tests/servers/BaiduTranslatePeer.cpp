/*
 * Plays the Baidu translation service on a LoopbackHttpServer whose handler is answer. Each
 * request is checked for method, path, form type, required fields, appid and an MD5 sign
 * recomputed from the received values. Every refusal adds a line to problems_, then a queued
 * scripted reply or a generated translation answers the rest.
 */
#include "servers/BaiduTranslatePeer.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sorvel::test {

BaiduTranslatePeer::BaiduTranslatePeer(const QString& appId, const QString& secret)
    : appId_(appId), secret_(secret) {
    server_.setHandler([this](const RecordedHttpRequest& request) { return answer(request); });
}

ScriptedHttpReply BaiduTranslatePeer::errorReply(const QByteArray& code, const QByteArray& message) {
    return ScriptedHttpReply::json(R"({"error_code":")" + code + R"(","error_msg":")" + message + R"("})");
}

ScriptedHttpReply BaiduTranslatePeer::answer(const RecordedHttpRequest& request) {
    // Refusals record their reason before building the error reply, so each refused request adds
    // exactly one line.
    const auto refuse = [this](const QString& why, const QByteArray& code, const QByteArray& message) {
        problems_ << why;
        return errorReply(code, message);
    };
    if (request.method != "POST" || request.path() != "/api/trans/vip/translate") {
        return refuse("not a POST to the translation path", "52003", "UNAUTHORIZED USER");
    }
    if (!request.header("content-type").startsWith("application/x-www-form-urlencoded")) {
        return refuse("not a form", "54000", "PARAM_FROM_TO_OR_Q_EMPTY");
    }
    const QMap<QString, QString> form = request.formFields();
    for (const char* field : {"q", "from", "to", "appid", "salt", "sign"}) {
        if (!form.contains(field)) {
            return refuse(QString("no field %1").arg(field), "54000", "PARAM_FROM_TO_OR_Q_EMPTY");
        }
    }
    // Empty q, from or to get the service's error without a problem line.
    if (form.value("q").isEmpty() || form.value("from").isEmpty() || form.value("to").isEmpty()) {
        return errorReply("54000", "PARAM_FROM_TO_OR_Q_EMPTY");  // the service's answer, not a fault of ours
    }
    if (form.value("appid") != appId_) {
        return refuse("unknown appid", "52003", "UNAUTHORIZED USER");
    }
    // A salt outside 500..1000 is noted, but the request still goes on to the sign check.
    bool saltIsNumber = false;
    const int salt = form.value("salt").toInt(&saltIsNumber);
    if (!saltIsNumber || salt < 500 || salt > 1000) {
        problems_ << QString("salt %1 outside 500..1000").arg(form.value("salt"));
    }
    // The sign is MD5 hex of appid, q, salt and secret joined: appid "a", q "hi", salt "600",
    // secret "s" hash "ahi600s".
    const QByteArray sign =
        QCryptographicHash::hash((appId_ + form.value("q") + form.value("salt") + secret_).toUtf8(),
                                 QCryptographicHash::Md5)
            .toHex();
    if (form.value("sign").toLatin1() != sign) {
        return refuse("wrong sign", "54001", "Invalid Sign");
    }
    if (!script_.isEmpty()) {
        return script_.takeFirst();
    }
    // Each line of q gives one result: to "de" with q "a\nb" yields dst "de:a" and "de:b".
    QJsonArray results;
    for (const QString& line : form.value("q").split('\n')) {
        results.append(QJsonObject{{"src", line}, {"dst", form.value("to") + ":" + line}});
    }
    const QJsonObject reply{{"from", "en"}, {"to", form.value("to")}, {"trans_result", results}};
    return ScriptedHttpReply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

}  // namespace sorvel::test
