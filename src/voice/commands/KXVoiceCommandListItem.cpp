/*
 * Collects the command records from a reply's "data" array.
 */
#include "voice/commands/KXVoiceCommandListItem.h"

#include <QJsonArray>

namespace sorvel {

KXVoiceCommandListItem KXVoiceCommandListItem::fromJson(const QJsonObject& object) {
    KXVoiceCommandListItem item;
    // A missing or non-array "data" yields an empty list.
    for (const QJsonValue& element : object.value("data").toArray()) {
        if (element.isObject()) {
            item.data.append(KXVoiceCommandItem::fromJson(element.toObject()));
        }
    }
    return item;
}

}  // namespace sorvel
