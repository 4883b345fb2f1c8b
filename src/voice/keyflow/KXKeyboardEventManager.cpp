/*
 * Types synthesised keystrokes for the rest of the program and fills the clipboard. The two
 * postKeyboardEvent overloads hand a lambda that captures its arguments to the Accessibility gate.
 * When the gate runs it, a key-down is mapped from its virtual key code to a synthesiser key and
 * tapped with its modifiers through the KeySynthesizer seam; simulateCommandTab taps directly,
 * without the gate.
 */
#include "voice/keyflow/KXKeyboardEventManager.h"

#include "platform/Clipboard.h"
#include "platform/KeySynthesizer.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "platform/SharedInstance.h"
#include "voice/keyflow/KXAccessibilityAuthorizeManager.h"

#include <optional>

namespace sorvel {

namespace {
// Only the four named codes map to a key; any other code, such as kKeyCommand (55), yields
// nullopt, and typeStroke then logs and sends nothing.
std::optional<SynthKey> synthKeyOf(quint16 keyCode) {
    switch (keyCode) {
        case KXKeyboardEventManager::kKeyV:
            return SynthKey::V;
        case KXKeyboardEventManager::kKeyReturn:
            return SynthKey::Return;
        case KXKeyboardEventManager::kKeyTab:
            return SynthKey::Tab;
        case KXKeyboardEventManager::kKeyDelete:
            return SynthKey::BackSpace;
        default:
            return std::nullopt;
    }
}

void typeStroke(quint16 keyCode, int modifiers) {
    const std::optional<SynthKey> key = synthKeyOf(keyCode);
    if (!key) {
        KXLog("no synthesised key for key code %1", keyCode);
        return;
    }
    // A refused tap is only logged; the caller is not told.
    if (!Seam<KeySynthesizer>::get().tap(*key, modifiers)) {
        KXLog("synthesised key %1 could not be sent", keyCode);
    }
}
}  // namespace

KXKeyboardEventManager* KXKeyboardEventManager::sharedKXKeyboardEventManager() {
    return &SharedInstance<KXKeyboardEventManager>::get();
}

void KXKeyboardEventManager::postKeyboardEvent(quint16 keyCode, bool keyDown) {
    KXAccessibilityAuthorizeManager::sharedKXAccessibilityAuthorizeManager()->authorize([keyCode, keyDown] {
        if (keyDown)
            typeStroke(keyCode, SynthModifierNone);
        KXLog("模拟单击键盘事件");
    });
}

void KXKeyboardEventManager::postKeyboardEvent(quint16 keyCode, quint64 flags, bool keyDown) {
    KXAccessibilityAuthorizeManager::sharedKXAccessibilityAuthorizeManager()->authorize(
        [keyCode, flags, keyDown] {
            if (keyDown)
                typeStroke(keyCode, (flags & kFlagCommand) ? SynthModifierControl : SynthModifierNone);
            KXLog("模拟组合键盘事件");
        });
}

void KXKeyboardEventManager::simulateCommandTab() {
    typeStroke(kKeyTab, SynthModifierAlt);
}

void KXKeyboardEventManager::copyAndPasteResult(const QString& text) {
    Clipboard& clipboard = Seam<Clipboard>::get();
    // The clipboard is cleared before the text is set; a failed setText is only logged.
    clipboard.clear();
    if (!clipboard.setText(text)) {
        KXLog("复制到粘贴板失败！");
        return;
    }
    KXLog("复制到粘贴板成功：%1", text);
}

}  // namespace sorvel
