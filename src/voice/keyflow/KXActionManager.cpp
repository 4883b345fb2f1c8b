/*
 * Sends the results of voice input into the focused application, using the clipboard and either
 * synthesised or receiver-typed keys, and hands translations and voice commands to the HTTP
 * manager and to the device services. Every entry point is static and nothing is kept between
 * calls.
 */
#include "voice/keyflow/KXActionManager.h"

#include "foundation/KXHttpRequestManager.h"
#include "foundation/KXMouseInfoItem.h"
#include "foundation/KXUserInfoData.h"
#include "platform/Clipboard.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "voice/keyflow/KXKeyboardEventManager.h"
#include "voice/keyflow/VoiceDeviceServices.h"

namespace sorvel {

namespace {
void postPasteKeys() {
    KXKeyboardEventManager::sharedKXKeyboardEventManager()->postKeyboardEvent(
        KXKeyboardEventManager::kKeyV, KXKeyboardEventManager::kFlagCommand, true);
}
}  // namespace

void KXActionManager::copyAndPasteResult(const QString& text, bool isBlueTooth) {
    if (text.isEmpty()) {
        KXLog("内容为空");
        return;
    }
    Clipboard& clipboard = Seam<Clipboard>::get();
    // The clipboard is cleared before the copy, so when setText fails it is left empty and nothing
    // is pasted.
    clipboard.clear();
    KXLog("复制的字符串：%1", text);
    if (!clipboard.setText(text)) {
        KXLog("复制到粘贴板失败！");
        return;
    }
    // Bluetooth mice get only the synthesised paste keys; the receiver is not asked.
    if (isBlueTooth) {
        KXLog("蓝牙粘贴指令");
        postPasteKeys();
        return;
    }
    KXLog("usb粘贴指令");
    // When device services are missing and a model number is known, nothing is pasted, though the
    // text stays on the clipboard.
    if (VoiceDeviceServices* device = Seam<VoiceDeviceServices>::tryGet())
        device->usbTypePaste();
    if (KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->deviceNum() == 0)
        postPasteKeys();
}

void KXActionManager::sendEnterWithKeyBoard() {
    KXKeyboardEventManager::sharedKXKeyboardEventManager()->postKeyboardEvent(
        KXKeyboardEventManager::kKeyReturn, true);
}

void KXActionManager::sendDelWithKeyBoard() {
    KXKeyboardEventManager::sharedKXKeyboardEventManager()->postKeyboardEvent(
        KXKeyboardEventManager::kKeyDelete, true);
}

void KXActionManager::sendWindowTabWithKeyBoard() {
    KXKeyboardEventManager::sharedKXKeyboardEventManager()->simulateCommandTab();
}

void KXActionManager::requestTranslateText(const QString& text, const QString& fromLanguage,
                                           const QString& toLanguage,
                                           std::function<void(const QString& translation)> success) {
    if (text.isEmpty()) {
        KXLog("文本翻译text不能为空：%1", text);
        return;
    }
    // A failed request is only logged, and the caller hears nothing.
    KXHttpRequestManager::sharedKXHttpRequestManager()->httpBaiduTranslateRequestWithQ(
        text, fromLanguage, toLanguage,
        [success](const QString& translation) {
            if (success)
                success(translation);
        },
        [](const NetError& error) { KXLog("文本翻译失败 %1", error.description()); });
}

void KXActionManager::requestMatchingCmd(const QString& text) {
    // An empty text, or missing device services, drops the command without any notice.
    if (text.isEmpty())
        return;
    if (VoiceDeviceServices* device = Seam<VoiceDeviceServices>::tryGet())
        device->requestMatchingCmd(text);
}

}  // namespace sorvel
