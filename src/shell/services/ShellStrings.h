#pragma once

#include "foundation/XRLLocalizedString.h"

namespace sorvel {

// The interface text of a Chinese source text in the chosen interface language, for the shell's windows,
// sheets and pages.
inline QString shellText(const char* source) {
    return XRLLocalizedString::xrlAppLocalizedString(QString::fromUtf8(source));
}

}  // namespace sorvel
