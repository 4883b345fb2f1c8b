#pragma once

#include "translate/models/TranslateExchange.h"
#include "translate/models/TranslatePart.h"
#include "translate/models/TranslatePhonetic.h"
#include "translate/models/TranslateSimpleWord.h"

#include <QList>

namespace sorvel {

// The dictionary entry of a single word.
struct TranslateWordResult {
    QList<TranslatePhonetic> phonetics;
    QList<TranslatePart> parts;
    QList<TranslateExchange> exchanges;
    QList<TranslateSimpleWord> simpleWords;
};

}  // namespace sorvel
