#pragma once

namespace sorvel {

// What the home window asks of the translation panel: translate the selection of another application, or
// hide. The panel installs itself as this Seam; without one the request is logged.
class TranslationPanelHook {
  public:
    virtual ~TranslationPanelHook() = default;
    virtual void selectionTranslate() = 0;
    virtual void hidden() = 0;

    // Asks the installed panel to translate the selection; logs when no panel is installed.
    static void translateSelection();
};

}  // namespace sorvel
