/*
 * Decodes one AIUI service message into an AiuiMessage, tolerating fields of unexpected JSON
 * types. A nonzero code is reported before the action is looked at; only result actions have their
 * recognised words and finish flag extracted.
 */
#include "voice/recognisers/AiuiResultDecoder.h"

#include "voice/recognisers/RecognisedWords.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace sorvel {
namespace {

// "code" as an integer: a number, or the leading digits of a text ("0", "10005"); missing counts as 0.
qint64 integerOf(const QJsonValue& value) {
    if (value.isDouble()) {
        // A number beyond the 64-bit range (the peer's bytes can say anything) counts as no code.
        const double number = value.toDouble();
        // The bounds sit inside the qint64 range (about 9.22e18), so the cast cannot overflow; NaN
        // fails both comparisons and also gives 0.
        if (!(number > -9.0e18 && number < 9.0e18)) {
            return 0;
        }
        return static_cast<qint64>(number);
    }
    if (value.isString()) {
        const QString text = value.toString().trimmed();
        qsizetype end = 0;
        if (end < text.size() && (text[0] == '-' || text[0] == '+')) {
            ++end;
        }
        // At most 18 characters, sign included, are taken, and scanning stops at the first
        // non-digit: "10005abc" gives 10005, and a lone "-" gives 0.
        while (end < text.size() && text[end].isDigit() && end < 18) {
            ++end;
        }
        return text.left(end).toLongLong();
    }
    return 0;
}

bool flagOf(const QJsonValue& value) {
    if (value.isBool()) {
        return value.toBool();
    }
    if (value.isDouble()) {
        return value.toDouble() != 0;
    }
    if (value.isString()) {
        const QString text = value.toString().trimmed().toLower();
        // "1" and "true" count as set; "0", "false" and "no" do not.
        return text == "true" || text == "yes" || integerOf(value) != 0;
    }
    return false;
}

}  // namespace

AiuiMessage decodeAiuiMessage(const QString& message) {
    AiuiMessage result;
    const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8());
    if (!document.isObject()) {
        return result;
    }
    const QJsonObject root = document.object();
    result.code = integerOf(root.value("code"));
    // A message with an error code is classed as ServiceError even when it also carries a result.
    if (result.code != 0) {
        result.kind = AiuiMessage::Kind::ServiceError;
        return result;
    }
    if (root.value("action").toString() != "result") {
        return result;
    }
    result.kind = AiuiMessage::Kind::Result;
    const QJsonObject data = root.value("data").toObject();
    const RecognisedWords words = recognisedWordsOf(data.value("text").toObject());
    result.text = words.text;
    result.type = words.type;
    result.isFinish = flagOf(data.value("is_finish"));
    return result;
}

}  // namespace sorvel
