/*
 * Finds the installed translation panel through the Seam registry and forwards the selection
 * request to it.
 */
#include "shell/home/TranslationPanelHook.h"

#include "platform/Log.h"
#include "platform/Seam.h"

namespace sorvel {

void TranslationPanelHook::translateSelection() {
    if (TranslationPanelHook* panel = Seam<TranslationPanelHook>::tryGet()) {
        panel->selectionTranslate();
    } else {
        KXLog("no translation panel for the selection");
    }
}

}  // namespace sorvel
