/*
 * Reads a recognition reply into joined text or a problem message.
 */
#include "translate/capture/OcrReply.h"

#include <QJsonArray>
#include <QJsonObject>

namespace sorvel {

OcrReply OcrReply::fromJson(const QJsonValue& reply) {
    const QJsonObject object = reply.toObject();
    // An error code wins over any result; a numeric code goes through QVariant, so
    // {"error_code":17,"error_msg":"x"} gives "error 17: x".
    if (object.contains("error_code")) {
        return {{},
                QString("error %1: %2")
                    .arg(object.value("error_code").toVariant().toString(),
                         object.value("error_msg").toString())};
    }
    if (!object.value("words_result").isArray()) {
        return {{}, "the reply has no \"words_result\" list"};
    }
    QString text;
    for (const QJsonValue& line : object.value("words_result").toArray()) {
        text += line.toObject().value("words").toString() + '\n';
    }
    // All-blank text is still returned, alongside the problem.
    return {text, text.trimmed().isEmpty() ? "no text was recognised" : QString()};
}

}  // namespace sorvel
