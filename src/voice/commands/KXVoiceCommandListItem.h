#pragma once

#include "voice/commands/KXVoiceCommandItem.h"

#include <QList>

namespace sorvel {

// One reply of a command-list request: its "data" list as command records.
struct KXVoiceCommandListItem {
    QList<KXVoiceCommandItem> data;

    // Elements of "data" that are not objects are skipped.
    static KXVoiceCommandListItem fromJson(const QJsonObject& object);
};

}  // namespace sorvel
