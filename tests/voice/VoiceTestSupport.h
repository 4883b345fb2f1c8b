#pragma once

#include "foundation/XRLLocalizedString.h"
#include "support/AlertWait.h"

#include <QStringList>

namespace sorvel::test {

// A Chinese source text as the interface shows it in the chosen language.
inline QString ui(const char* source) {
    return XRLLocalizedString::xrlAppLocalizedString(QString::fromUtf8(source));
}

inline QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

}  // namespace sorvel::test
