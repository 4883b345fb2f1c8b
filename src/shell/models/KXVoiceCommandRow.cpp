/*
 * Maps the five optional text fields of a command item to named store columns, so the generic
 * store can read and write rows by name.
 */
#include "shell/models/KXVoiceCommandRow.h"

namespace sorvel {

QStringList KXVoiceCommandRow::fieldNames() const {
    return {QStringLiteral("cmdType"), QStringLiteral("customCmd"), QStringLiteral("customName"),
            QStringLiteral("cmdWord"), QStringLiteral("cmdExecute")};
}

// An unknown name gives nullptr, which fieldValue turns into an absent value and setFieldValue
// turns into false.
std::optional<QString>* KXVoiceCommandRow::field(const QString& name) {
    if (name == QLatin1String("cmdType")) {
        return &item.cmdType;
    }
    if (name == QLatin1String("customCmd")) {
        return &item.customCmd;
    }
    if (name == QLatin1String("customName")) {
        return &item.customName;
    }
    if (name == QLatin1String("cmdWord")) {
        return &item.cmdWord;
    }
    if (name == QLatin1String("cmdExecute")) {
        return &item.cmdExecute;
    }
    return nullptr;
}

std::optional<QString> KXVoiceCommandRow::fieldValue(const QString& name) const {
    const std::optional<QString>* value = const_cast<KXVoiceCommandRow*>(this)->field(name);
    // The const_cast only lets this const method reuse the lookup; field itself changes nothing.
    return value != nullptr ? *value : std::nullopt;
}

bool KXVoiceCommandRow::setFieldValue(const QString& name, const QString& value) {
    std::optional<QString>* target = field(name);
    if (target == nullptr) {
        return false;
    }
    *target = value;
    return true;
}

}  // namespace sorvel
