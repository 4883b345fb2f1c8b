/*
 * Joins the first candidate of each word in a result's "ws" list into one text, and maps "pgs" to
 * the join type. Example: [{cw:[{w:"he"}]}, {cw:[]}, {cw:[{w:"llo"}]}] gives "hello"; a word with
 * no candidates adds nothing.
 */
#include "voice/recognisers/RecognisedWords.h"

#include <QJsonArray>

namespace sorvel {

RecognisedWords recognisedWordsOf(const QJsonObject& result) {
    RecognisedWords words;
    for (const QJsonValue& word : result.value("ws").toArray()) {
        const QJsonArray candidates = word.toObject().value("cw").toArray();
        if (!candidates.isEmpty()) {
            words.text += candidates.first().toObject().value("w").toString();
        }
    }
    const QString pgs = result.value("pgs").toString();
    words.type = pgs == "rpl" ? AsrResultTypeReplace : pgs == "apd" ? AsrResultTypeAppend : AsrResultTypeNone;
    return words;
}

}  // namespace sorvel
