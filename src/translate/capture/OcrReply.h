#pragma once

#include <QJsonValue>
#include <QString>

namespace sorvel {

// What a reply of the text-recognition service says: the recognised lines, each followed by a line feed, or
// why there is no text (the service's error code and message, or a reply of an unknown form).
struct OcrReply {
    QString text;
    QString problem;

    static OcrReply fromJson(const QJsonValue& reply);
};

}  // namespace sorvel
