/*
 * Reads one command record from a JSON object, keeping each of the five members only when it is a
 * JSON string.
 */
#include "voice/commands/KXVoiceCommandItem.h"

namespace sorvel {

namespace {
std::optional<QString> text(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    // A number, null or missing key stays absent.
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}
}  // namespace

KXVoiceCommandItem KXVoiceCommandItem::fromJson(const QJsonObject& object) {
    return {text(object, "cmdType"), text(object, "customCmd"), text(object, "customName"),
            text(object, "cmdWord"), text(object, "cmdExecute")};
}

}  // namespace sorvel
