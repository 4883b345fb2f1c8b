#pragma once

#include <QString>
#include <QtGlobal>

namespace sorvel {

template <class T>
class SharedInstance;

// The one place that types synthesised keys into the focused window, through the key synthesiser and only
// when the Accessibility gate lets it. Keys are named by the virtual key codes and event flags that the rest
// of the program uses; each key-down is typed as a full stroke (press and release), so no key stays held.
class KXKeyboardEventManager {
  public:
    // Virtual key codes.
    static constexpr quint16 kKeyV = 9;
    static constexpr quint16 kKeyReturn = 36;
    static constexpr quint16 kKeyTab = 48;
    static constexpr quint16 kKeyDelete = 51;  // backward delete
    static constexpr quint16 kKeyCommand = 55;
    // Event flags.
    static constexpr quint64 kFlagCommand = 0x100000;
    static constexpr quint64 kFlagNonCoalesced = 0x100;

    static KXKeyboardEventManager* sharedKXKeyboardEventManager();

    // One key. keyDown types the whole stroke; a key-up has nothing left to release and sends nothing.
    void postKeyboardEvent(quint16 keyCode, bool keyDown);
    // A key with modifier flags; the Command flag becomes Control (Ctrl+V is the desktop's paste).
    void postKeyboardEvent(quint16 keyCode, quint64 flags, bool keyDown);
    // Switches application: Alt+Tab, sent without the Accessibility gate.
    void simulateCommandTab();

    // The copy buttons: puts the text on the clipboard (an empty text too) and nothing else.
    static void copyAndPasteResult(const QString& text);

  private:
    friend class SharedInstance<KXKeyboardEventManager>;
    KXKeyboardEventManager() = default;
};

}  // namespace sorvel
