#pragma once

#include "voice/recognisers/AudioAsrSuperService.h"

#include <QJsonObject>
#include <QString>

namespace sorvel {

// The text part of a result of both cloud speech services: "ws" is a list of words, each with its candidates
// in "cw", and "pgs" says how the text joins the one before.
struct RecognisedWords {
    QString text;                            // the first candidate ("w") of every word, joined
    AsrResultType type = AsrResultTypeNone;  // "rpl" replace, "apd" append, anything else none
};

RecognisedWords recognisedWordsOf(const QJsonObject& result);

}  // namespace sorvel
