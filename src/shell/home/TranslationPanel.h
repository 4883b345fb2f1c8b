#pragma once

#include "shell/home/TranslationPanelHook.h"

namespace sorvel {

// The real translation panel behind the home window's hook. Made at start, so the panel watches the presses
// that begin the user's drags from then on.
class TranslationPanel : public TranslationPanelHook {
  public:
    TranslationPanel();
    void selectionTranslate() override;
    void hidden() override;
};

}  // namespace sorvel
