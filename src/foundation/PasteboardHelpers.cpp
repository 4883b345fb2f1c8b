/*
 * Writes a text to the clipboard through its seam, clearing it first so an earlier text never
 * survives.
 */
#include "foundation/PasteboardHelpers.h"

#include "platform/Clipboard.h"
#include "platform/Seam.h"

namespace sorvel {

bool mm_generalPasteboardSetString(const QString& text) {
    Clipboard& clipboard = Seam<Clipboard>::get();
    clipboard.clear();
    if (text.isEmpty()) {
        return false;
    }
    return clipboard.setText(text);
}

}  // namespace sorvel
