/*
 * Forwards the hook's requests to the shared translate window controller.
 */
#include "shell/home/TranslationPanel.h"

#include "translate/panel/TranslateWindowController.h"

namespace sorvel {

TranslationPanel::TranslationPanel() {
    // shared() is called only for its effect here; its result is discarded.
    TranslateWindowController::shared();
}

void TranslationPanel::selectionTranslate() {
    TranslateWindowController::shared().selectionTranslate();
}

void TranslationPanel::hidden() {
    TranslateWindowController::shared().hidden();
}

}  // namespace sorvel
