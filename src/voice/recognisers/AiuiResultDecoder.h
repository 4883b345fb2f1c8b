#pragma once

#include "voice/recognisers/AudioAsrSuperService.h"

#include <QString>

namespace sorvel {

// One text message of the AIUI service, decoded.
struct AiuiMessage {
    enum class Kind {
        Ignored,       // not a JSON object, or an action other than "result"
        ServiceError,  // "code" is not 0
        Result,
    };
    Kind kind = Kind::Ignored;
    qint64 code = 0;
    QString text;                            // the first candidate of every word, joined
    AsrResultType type = AsrResultTypeNone;  // "rpl" replace, "apd" append, anything else none
    bool isFinish = false;                   // the last result of the connection
};

// Decodes one text message of the AIUI service: a JSON object whose "code" is 0 (a number or a text of
// digits; missing counts as 0) and whose "action" is "result". Only "code", "action", "data.is_finish",
// "data.text.pgs" and "data.text.ws[].cw[0].w" are read; a field of the wrong type counts as missing.
AiuiMessage decodeAiuiMessage(const QString& message);

}  // namespace sorvel
