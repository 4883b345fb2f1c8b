/*
 * Decodes a scene reply in one pass: decode() rejects an empty body, dispatches on the result
 * type, runs checkCode() on object replies and then picks out the payload, while
 * firstTranslation() and firstSemanticValue() walk the nested lists of types 3 and 4. fieldsOf()
 * copies from the scene the member names that Fields carries, and codeValue() turns whatever the
 * code member holds into an int.
 */
#include "foundation/SceneReplyDecoder.h"

#include "foundation/KXNetSceneInterface.h"
#include "foundation/NetError.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/Log.h"

#include <QJsonArray>
#include <QJsonObject>

#include <limits>
#include <optional>

namespace sorvel {

namespace {
using Report = SceneReplyDecoder::Report;

// Wraps the error in a QVariant, so whenever ok is false the payload is a NetError.
Report failure(const NetError& error) {
    return {false, QVariant::fromValue(error)};
}

Report unexpectedShape(const QString& what) {
    return failure(NetError::badReply("The reply does not have the expected form: " + what));
}

// The code check: an error report for a non-zero code, nothing when the code is 0.
std::optional<Report> checkCode(const QJsonObject& reply, const SceneReplyDecoder::Fields& fields) {
    // An empty code field turns the check off. For example, {"code":"401","msg":"denied"} with
    // code field "code" and message field "msg" fails with "denied" as both domain and message and
    // 401 as the code. A message that is not text leaves both of them empty.
    const int code =
        fields.codeField.isEmpty() ? 0 : SceneReplyDecoder::codeValue(reply.value(fields.codeField));
    if (code == 0) {
        return std::nullopt;
    }
    const QJsonValue message = reply.value(fields.messageField);
    const QString text = message.isString() ? message.toString() : QString();
    return failure(NetError{text, code, text});
}

// Describes a value's shape without its content, for example "an object of 3 members", for the log
// line in decode().
QString jsonKind(const QJsonValue& value) {
    switch (value.type()) {
        case QJsonValue::Object:
            return QString("an object of %1 members").arg(value.toObject().size());
        case QJsonValue::Array:
            return QString("a list of %1 items").arg(value.toArray().size());
        case QJsonValue::String:
            return QString("a text of %1 characters").arg(value.toString().size());
        case QJsonValue::Double:
            return "a number";
        case QJsonValue::Bool:
            return "a truth value";
        case QJsonValue::Null:
            return "null";
        case QJsonValue::Undefined:
            return "nothing";
    }
    return {};
}

Report firstTranslation(const QJsonValue& reply) {
    if (!reply.isArray()) {
        return unexpectedShape("no list of translations");
    }
    const QJsonArray list = reply.toArray();
    if (list.isEmpty()) {
        // An empty outer list is a success with an empty text, and so is an empty "translations"
        // list below.
        return {true, QString()};
    }
    // A first item that is not an object reads as an empty object, so it fails as a missing list.
    const QJsonValue translations = list.first().toObject().value("translations");
    if (!translations.isArray()) {
        return unexpectedShape("no \"translations\" list");
    }
    if (translations.toArray().isEmpty()) {
        return {true, QString()};
    }
    return {true, translations.toArray().first().toObject().value("text").toVariant()};
}

Report firstSemanticValue(const QJsonObject& reply) {
    const QJsonValue semantic = reply.value("semantic");
    if (!semantic.isArray()) {
        return unexpectedShape("no \"semantic\" list");
    }
    if (semantic.toArray().isEmpty()) {
        // With nothing to pick, the semantic list itself becomes the payload: an empty list here,
        // or the whole list when the first entry's "pars" is empty.
        return {true, semantic.toVariant()};
    }
    const QJsonValue pars = semantic.toArray().first().toObject().value("pars");
    if (!pars.isArray()) {
        return unexpectedShape("no \"pars\" list");
    }
    if (pars.toArray().isEmpty()) {
        return {true, semantic.toVariant()};
    }
    return {true, pars.toArray().first().toObject().value("value").toVariant()};
}
}  // namespace

SceneReplyDecoder::Fields SceneReplyDecoder::fieldsOf(const KXNetSceneInterface& scene) {
    return {scene.resultBackType(), scene.resultCodeParsingField(), scene.resultMessageParsingField(),
            scene.resultDataOneFloorParsingField(), scene.resultDataTwoFloorParsingField()};
}

int SceneReplyDecoder::codeValue(const QJsonValue& member) {
    if (member.isDouble()) {
        const double value = member.toDouble();
        // Within range the fraction is dropped, so 7.9 gives 7. A number beyond the int range
        // gives 0, not a clamped value.
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
            return static_cast<int>(value);
        }
        return 0;
    }
    if (member.isBool()) {
        return member.toBool() ? 1 : 0;
    }
    if (!member.isString()) {
        return 0;
    }
    // Like a C string's integer value: leading white space, an optional sign, then digits.
    const QString text = member.toString().trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text[end] == '-' || text[end] == '+')) {
        ++end;
    }
    // Only ASCII digits count. " 12abc" gives 12 and "-5x" gives -5. "abc" or a lone "+" leave no
    // digits, so toLongLong fails and the result is 0, as it is for digit runs too long for int.
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128) {
        ++end;
    }
    bool ok = false;
    const qlonglong value = text.left(end).toLongLong(&ok);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return 0;
    }
    return static_cast<int>(value);
}

SceneReplyDecoder::Report SceneReplyDecoder::decode(const QJsonValue& reply, const Fields& fields) {
    if (reply.isUndefined() || reply.isNull()) {
        // A missing body fails with code -2 and the same localised fixed text as both domain and
        // message.
        return failure(NetError{XRLLocalizedString::xrlAppLocalizedString("系统错误"), -2,
                                XRLLocalizedString::xrlAppLocalizedString("系统错误")});
    }
    switch (fields.resultBackType) {
        case 0:
            // Type 0 passes any JSON shape on unchecked. Type 3 expects a list, so neither type
            // reaches the object and code checks.
            return {true, reply.toVariant()};
        case 3:
            return firstTranslation(reply);
        case 1:
        case 2:
        case 4:
            break;
        default:
            return failure(NetError::badReply(QString("Unknown result type %1").arg(fields.resultBackType)));
    }
    if (!reply.isObject()) {
        return unexpectedShape("not a JSON object");
    }
    const QJsonObject object = reply.toObject();
    if (auto codeFailure = checkCode(object, fields)) {
        return *codeFailure;
    }
    if (fields.resultBackType == 1) {
        return {true, reply.toVariant()};
    }
    if (fields.resultBackType == 4) {
        return firstSemanticValue(object);
    }
    const QJsonValue data = object.value(fields.oneFloorField);
    // The shape of what the caller gets, never its content: the data may hold a token.
    KXLog("reply field \"%1\" holds %2", fields.oneFloorField, jsonKind(data));
    // {"code":0,"data":{"list":[1]}} with data field "data" and member "list" gives [1]. When the
    // data is not an object, or no member is named, the data itself is returned.
    if (data.isObject() && !fields.twoFloorField.isEmpty()) {
        return {true, data.toObject().value(fields.twoFloorField).toVariant()};
    }
    return {true, data.toVariant()};
}

}  // namespace sorvel
