#pragma once

#include <QString>

#include <functional>

namespace sorvel {

// Output into the focused application: pasting a text, and the M key's Return, Delete and application switch.
class KXActionManager {
  public:
    // Puts the text on the clipboard and pastes it: a synthesised Ctrl+V for Bluetooth mice; for receiver
    // mice the receiver types Ctrl+V (and, while no model number is known, the synthesised one too).
    static void copyAndPasteResult(const QString& text, bool isBlueTooth);
    static void sendEnterWithKeyBoard();
    static void sendDelWithKeyBoard();
    static void sendWindowTabWithKeyBoard();
    // Translates a non-empty text through the Baidu service; `success` gets the translation (or "" when the
    // reply has none) on the main thread, and is not called when the request fails.
    static void requestTranslateText(const QString& text, const QString& fromLanguage,
                                     const QString& toLanguage,
                                     std::function<void(const QString& translation)> success);
    // Runs the voice-command matcher for a non-empty text.
    static void requestMatchingCmd(const QString& text);
};

}  // namespace sorvel
