/*
 * Gives the shared SpeechParsingManager its translation function (KXActionManager's request), a
 * copy function built on the keyboard event manager and the clipboard, and a toast function that
 * shows text through the shared toast manager.
 */
#include "voice/windows/TextWindowServices.h"

#include "platform/Clipboard.h"
#include "platform/Seam.h"
#include "shell/services/KXToastManager.h"
#include "voice/keyflow/KXActionManager.h"
#include "voice/keyflow/KXKeyboardEventManager.h"
#include "voice/windows/SpeechParsingManager.h"

namespace sorvel {

void connectTextWindowServices() {
    SpeechParsingManager* window = SpeechParsingManager::sharedSpeechParsingManager();
    window->setTranslateFunction(&KXActionManager::requestTranslateText);
    window->setCopyFunction([](const QString& text) {
        KXKeyboardEventManager::copyAndPasteResult(text);
        // Reports the copy as done only when the clipboard afterwards holds exactly the given
        // text.
        return Seam<Clipboard>::get().text() == text;
    });
    window->setToastFunction(
        [](const QString& text) { KXToastManager::sharedKXToastManager()->showText(text); });
}

}  // namespace sorvel
