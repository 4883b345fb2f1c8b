#pragma once

#include "foundation/XRLLocalizedString.h"

namespace sorvel {

// The interface text of a Chinese source text in the chosen interface language.
inline QString voiceText(const char* source) {
    return XRLLocalizedString::xrlAppLocalizedString(QString::fromUtf8(source));
}

}  // namespace sorvel
