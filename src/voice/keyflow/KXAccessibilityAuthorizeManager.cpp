#include "voice/keyflow/KXAccessibilityAuthorizeManager.h"

#include "platform/KeySynthesizer.h"
#include "platform/Seam.h"
#include "platform/SharedInstance.h"
#include "shell/services/KXAlertViewManager.h"
#include "voice/VoiceStrings.h"

namespace sorvel {

KXAccessibilityAuthorizeManager* KXAccessibilityAuthorizeManager::sharedKXAccessibilityAuthorizeManager() {
    return &SharedInstance<KXAccessibilityAuthorizeManager>::get();
}

bool KXAccessibilityAuthorizeManager::aPermission() {
    return Seam<KeySynthesizer>::get().isAvailable();
}

void KXAccessibilityAuthorizeManager::authorize(const std::function<void()>& action) {
    if (aPermission()) {
        if (action)
            action();
        return;
    }
    showAccessibilityStateCloseTips();
}

void KXAccessibilityAuthorizeManager::showAccessibilityStateCloseTips() {
    if (isShow_)
        return;
    isShow_ = true;
    // There is no privacy pane to open on an X11 desktop: "重新授权" checks again at once and explains again
    // while typing is still not possible; "不使用" closes the alert, and the next key event checks again.
    KXAlertViewManager::showDoubleBtnAlertViewWithTitle(
        voiceText("抱歉，我们检测到您未授权辅助功能权限"),
        voiceText("请您在系统偏好设置-安全性与隐私-辅助功能权限中找到Sorvel并勾选进行授权"),
        voiceText("不使用"), voiceText("重新授权"), [](int response) {
            if (!SharedInstance<KXAccessibilityAuthorizeManager>::exists()) {
                return;
            }
            KXAccessibilityAuthorizeManager* manager = sharedKXAccessibilityAuthorizeManager();
            manager->isShow_ = false;
            if (response == KXAlertViewManager::kFirstButton && !manager->aPermission()) {
                manager->showAccessibilityStateCloseTips();
            }
        });
}

}  // namespace sorvel
