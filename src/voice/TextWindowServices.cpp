/*
 * Wires the speech-parsing window's translate, copy and toast hooks to the action, keyboard and
 * toast managers; the window has these hooks only once connectTextWindowServices has run.
 */
#include "voice/TextWindowServices.h"

#include "platform/Clipboard.h"
#include "platform/Seam.h"
#include "shell/services/KXToastManager.h"
#include "voice/KXActionManager.h"
#include "voice/KXKeyboardEventManager.h"
#include "voice/SpeechParsingManager.h"

namespace sorvel {

void connectTextWindowServices() {
    SpeechParsingManager* window = SpeechParsingManager::sharedSpeechParsingManager();
    window->setTranslateFunction(&KXActionManager::requestTranslateText);
    window->setCopyFunction([](const QString& text) {
        KXKeyboardEventManager::copyAndPasteResult(text);
        // The copy counts as done only when the clipboard afterwards holds exactly this text; any
        // other content gives false.
        return Seam<Clipboard>::get().text() == text;
    });
    window->setToastFunction(
        [](const QString& text) { KXToastManager::sharedKXToastManager()->showText(text); });
}

}  // namespace sorvel
