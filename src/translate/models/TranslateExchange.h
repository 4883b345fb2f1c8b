#pragma once

#include <QString>
#include <QStringList>

namespace sorvel {

// The inflected forms of a word of one kind (the kind's name and its words).
struct TranslateExchange {
    QString name;
    QStringList words;
};

}  // namespace sorvel
