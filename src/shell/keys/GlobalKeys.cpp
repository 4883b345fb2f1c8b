/*
 * Sets up the global Control+Q shortcut for the screen-region selector and tests whether
 * synthesised keys work. The launch step runs installKeyMonitors, the voice authorisation and the
 * synthesis check in that order; grabbed keys reach keyDowns through the shared instance.
 */
#include "shell/keys/GlobalKeys.h"

#include "platform/KeySynthesizer.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "platform/SharedInstance.h"
#include "voice/keyflow/KXVoiceAuthorizeManager.h"
#include "voice/keyflow/ScreenRegionCapture.h"

namespace sorvel {

GlobalKeys* GlobalKeys::shared() {
    return &SharedInstance<GlobalKeys>::get();
}

void GlobalKeys::keyboardEnentAndCheckSystemAuthorize() {
    installKeyMonitors();
    // The callback is empty: the authorisation's outcome is not acted on here.
    KXVoiceAuthorizeManager::sharedKXVoiceAuthorizeManager()->authorize([] {});
    checkInputMonitoringPermission();
}

bool GlobalKeys::installKeyMonitors() {
    GlobalKeyGrabber* grabber = Seam<GlobalKeyGrabber>::tryGet();
    // Without a grabber no handler is set and no key is grabbed.
    if (!grabber) {
        return false;
    }
    grabber->setHandler([](GlobalKeyGrabber::Key key, GlobalKeyGrabber::Phase phase) {
        // A key arriving while no shared instance exists is dropped instead of calling shared().
        if (SharedInstance<GlobalKeys>::exists()) {
            GlobalKeys::shared()->keyDowns(key, phase);
        }
    });
    return grabber->grab(GlobalKeyGrabber::Key::ControlQ);
}

void GlobalKeys::keyDowns(GlobalKeyGrabber::Key key, GlobalKeyGrabber::Phase) {
    // The selector is looked up per key; without one Control+Q is only logged and Esc does
    // nothing.
    ScreenRegionCapture* capture = Seam<ScreenRegionCapture>::tryGet();
    if (key == GlobalKeyGrabber::Key::ControlQ) {
        KXLog("Ctrl + Q pressed!");
        if (capture) {
            capture->show();
        }
    } else if (key == GlobalKeyGrabber::Key::Escape && capture) {
        capture->hiden();
    }
}

bool GlobalKeys::checkInputMonitoringPermission() {
    KeySynthesizer* synthesizer = Seam<KeySynthesizer>::tryGet();
    // Both an installed synthesizer and its availability are needed to count as allowed.
    if (synthesizer && synthesizer->isAvailable()) {
        KXLog("辅助功能权限已授权");
        return true;
    }
    KXLog("辅助功能权限未授权");
    openAuxiliaryAuthorize();
    return false;
}

void GlobalKeys::openAuxiliaryAuthorize() {
    KXLog("synthesised keys cannot be sent: the X server needs the XTEST extension");
}

}  // namespace sorvel
