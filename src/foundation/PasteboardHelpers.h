#pragma once

#include <QString>

namespace sorvel {

// Clears the clipboard, then writes the text when there is one. False for an empty text (the clipboard stays
// empty) or when the clipboard does not hold the text afterwards.
bool mm_generalPasteboardSetString(const QString& text);

}  // namespace sorvel
