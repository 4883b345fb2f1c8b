#pragma once

#include <QString>
#include <QStringList>

namespace sorvel {

// A related word with its part of speech and meanings.
struct TranslateSimpleWord {
    QString word;
    QString part;
    QStringList means;
};

}  // namespace sorvel
