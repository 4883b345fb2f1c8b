#pragma once

#include <QString>
#include <QStringList>

namespace sorvel {

// The meanings of a word for one part of speech.
struct TranslatePart {
    QString part;
    QStringList means;
};

}  // namespace sorvel
