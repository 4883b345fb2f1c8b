#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace sorvel {

// One command of a server command list; each field maps to the JSON key of its own name.
struct KXVoiceCommandItem {
    std::optional<QString> cmdType;
    std::optional<QString> customCmd;
    std::optional<QString> customName;
    std::optional<QString> cmdWord;
    std::optional<QString> cmdExecute;

    // Members that are missing or not texts stay absent.
    static KXVoiceCommandItem fromJson(const QJsonObject& object);
};

}  // namespace sorvel
