/*
 * Gates voice starts on microphone and speech-recognition permission and explains refusals in
 * alerts. Each check reads the current status from the PermissionProbe seam and stores the outcome
 * in microPermission_ or spPermission_. An undetermined status fires an asynchronous request whose
 * answer is written back later on the main thread, so the start that triggered it is dropped and a
 * later start sees the answer. Alerts with a retry button run the matching check again through
 * checkAgainOnFirstButton.
 */
#include "voice/keyflow/KXVoiceAuthorizeManager.h"

#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/Microphone.h"
#include "platform/PermissionProbe.h"
#include "platform/Seam.h"
#include "platform/SharedInstance.h"
#include "shell/services/KXAlertViewManager.h"
#include "voice/VoiceStrings.h"

namespace sorvel {

namespace {
// The system's answers may come on any thread; state is touched on the main thread only. The instance may be
// gone by then (a test's fresh start), so it is looked up when the answer is applied.
void onMainThreadWithManager(std::function<void(KXVoiceAuthorizeManager*)> work) {
    // The existence check runs when the work executes, not when it is scheduled, so work queued
    // before the instance went away does nothing.
    runOnMainThreadNowOrLater([work = std::move(work)] {
        if (SharedInstance<KXVoiceAuthorizeManager>::exists()) {
            work(KXVoiceAuthorizeManager::sharedKXVoiceAuthorizeManager());
        }
    });
}

// The completion of a permission alert: its first button runs `check` again.
std::function<void(int)> checkAgainOnFirstButton(void (KXVoiceAuthorizeManager::*check)()) {
    return [check](int response) {
        if (response == KXAlertViewManager::kFirstButton) {
            // The member pointer is applied to whatever instance exists at that moment, not to one
            // captured when the alert was shown; any other response does nothing.
            onMainThreadWithManager([check](KXVoiceAuthorizeManager* manager) { (manager->*check)(); });
        }
    };
}
}  // namespace

KXVoiceAuthorizeManager* KXVoiceAuthorizeManager::sharedKXVoiceAuthorizeManager() {
    return &SharedInstance<KXVoiceAuthorizeManager>::get();
}

void KXVoiceAuthorizeManager::authorize(const std::function<void()>& action) {
    // voicePermission runs both checks first, so their alerts or requests happen even when action
    // is empty.
    if (voicePermission() && action)
        action();
}

void KXVoiceAuthorizeManager::authorizeStart(bool hearsMicrophone, const std::function<void()>& action) {
    if (!hearsMicrophone) {
        // Microphone permission is neither checked nor required here; spPermission_ is read right
        // after the check, so an undetermined status leaves its earlier value in force.
        speechRecognitionAuthorize();
        if (spPermission_ && action)
            action();
        return;
    }
    // Without a Microphone seam installed, the device check is skipped and only the permissions
    // decide.
    if (const Microphone* microphone = Seam<Microphone>::tryGet();
        microphone && !microphone->hasInputDevice()) {
        KXLog("no microphone is plugged in");
        TellMeYouDoNotHaveMicrophoneToUse();
        return;
    }
    authorize(action);
}

bool KXVoiceAuthorizeManager::voicePermission() {
    microphoneAuthorize();
    speechRecognitionAuthorize();
    // Both checks run on every call, so a denied microphone and a denied speech permission can
    // raise two alerts in one call.
    return microPermission_ && spPermission_;
}

void KXVoiceAuthorizeManager::microphoneAuthorize() {
    PermissionProbe& probe = Seam<PermissionProbe>::get();
    const int status = probe.microphoneStatus();
    KXLog("麦克风权限 -- %1", status);
    switch (status) {
        case PermissionProbe::kMicNotDetermined:
            // Set to false before the request so the current start is refused; the later answer
            // may flip it to true.
            microPermission_ = false;
            probe.requestMicrophoneAccess([](bool granted) {
                onMainThreadWithManager([granted](KXVoiceAuthorizeManager* manager) {
                    KXLog("麦克风权限发生变化 granted ：%1", granted ? 1 : 0);
                    manager->microPermission_ = granted;
                });
            });
            break;
        case PermissionProbe::kMicRestricted:
            microPermission_ = false;
            TellMeYouDoNotHaveMicrophoneToUse();
            break;
        case PermissionProbe::kMicDenied:
            microPermission_ = false;
            TellMeYouDoNotHaveMicrophonePermission();
            break;
        case PermissionProbe::kMicAuthorized:
            microPermission_ = true;
            break;
        default:
            microPermission_ = false;
            break;
    }
}

void KXVoiceAuthorizeManager::speechRecognitionAuthorize() {
    PermissionProbe& probe = Seam<PermissionProbe>::get();
    const int status = probe.speechRecognitionStatus();
    KXLog("语音识别权限:  status %1", status);
    // Unlike the microphone check, an undetermined status does not reset spPermission_ here; only
    // the asynchronous answer does.
    if (status == PermissionProbe::kSpeechNotDetermined) {
        probe.requestSpeechRecognitionAuthorization([](int newStatus) {
            onMainThreadWithManager([newStatus](KXVoiceAuthorizeManager* manager) {
                KXLog("语音识别权限发生变化: status %1", newStatus);
                // Reset first, so that a status applySpeechStatus does not handle, such as another
                // undetermined one, leaves the permission refused.
                manager->spPermission_ = false;
                manager->applySpeechStatus(newStatus);
            });
        });
        return;
    }
    applySpeechStatus(status);
}

void KXVoiceAuthorizeManager::applySpeechStatus(int status) {
    switch (status) {
        case PermissionProbe::kSpeechDenied:
            spPermission_ = false;
            showNoAllowRecognization();
            break;
        case PermissionProbe::kSpeechRestricted:
            showSpeechRecognizerStatusRestrictedTips();
            spPermission_ = false;
            break;
        case PermissionProbe::kSpeechAuthorized:
            spPermission_ = true;
            break;
        // Any other status leaves spPermission_ as it was.
        default:
            break;
    }
}

void KXVoiceAuthorizeManager::TellMeYouDoNotHaveMicrophoneToUse() {
    KXAlertViewManager::showSingleBtnAlertViewWithTitle(
        voiceText("未接入麦克风"), voiceText("请插入麦克风设备后再试"), voiceText("知道了"));
}

// There is no privacy pane to open on an X11 desktop: "重新授权" checks the permission again at once (and
// explains again while it is still refused); "不使用" only closes the alert.
void KXVoiceAuthorizeManager::TellMeYouDoNotHaveMicrophonePermission() {
    KXAlertViewManager::showDoubleBtnAlertViewWithTitle(
        voiceText("抱歉，我们检测到您未授权麦克风使用权限，语言识别功能将不能使用！"),
        voiceText("请您在系统偏好设置-安全性与隐私-麦克风权限中找到Sorvel并勾选进行授权"),
        voiceText("不使用"), voiceText("重新授权"),
        checkAgainOnFirstButton(&KXVoiceAuthorizeManager::microphoneAuthorize));
}

void KXVoiceAuthorizeManager::showNoAllowRecognization() {
    KXAlertViewManager::showDoubleBtnAlertViewWithTitle(
        voiceText("抱歉，我们检测到您未授权语音识别权限，语言识别功能将不能使用！"),
        voiceText("请您在系统偏好设置-安全性与隐私-语音识别权限中找到Sorvel并勾选进行授权"),
        voiceText("不使用"), voiceText("重新授权"),
        checkAgainOnFirstButton(&KXVoiceAuthorizeManager::speechRecognitionAuthorize));
}

void KXVoiceAuthorizeManager::showSpeechRecognizerStatusRestrictedTips() {
    KXAlertViewManager::showSingleBtnAlertViewWithTitle(
        voiceText("抱歉，我们检测到您设备不支持语音识别功能！"), QString(), voiceText("知道了"));
}

}  // namespace sorvel
