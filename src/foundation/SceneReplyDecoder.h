#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariant>

namespace sorvel {

class KXNetSceneInterface;

// Turns the parsed reply of a scene request into what its callback receives, by the scene's result type:
// 0 the whole reply; 1 the whole reply after the code check; 2 the data field (or its named member) after the
// code check; 3 the first text of a translation list; 4 the first value of a semantic-analysis reply after
// the code check. Every reply gives exactly one report: a reply of the wrong shape or an unknown result type
// is a failure too. Failure payloads are NetError values.
class SceneReplyDecoder {
  public:
    struct Fields {
        qint64 resultBackType = 2;
        QString codeField;
        QString messageField;
        QString oneFloorField;
        QString twoFloorField;
    };
    struct Report {
        bool ok = false;
        QVariant payload;
    };

    static Fields fieldsOf(const KXNetSceneInterface& scene);
    // `reply` is Undefined when the reply had no body.
    static Report decode(const QJsonValue& reply, const Fields& fields);
    // The leading integer of a code member ("7", 7, " 12abc"), or 0.
    static int codeValue(const QJsonValue& member);
};

}  // namespace sorvel
