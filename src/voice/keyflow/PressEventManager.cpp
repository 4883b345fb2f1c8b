/*
 * Drives voice input and the M key from the mouse's press codes. pressEventHandle remaps a code
 * for certain models, stores it in pressType_ and dispatches it: press codes go to beginAsr,
 * release codes go to endAsr, and M-key codes go to handlers that consult the configured
 * short-press function. beginAsr, endAsr and linkLost share hadStart_, startTime_ and the recorded
 * start press and link, so only one recognition runs at a time and a lost link can end it. The
 * speech prompt and the AudioMonitorServiceManger pipeline receive the press type before each
 * begin and end, and the link before each begin.
 */
#include "voice/keyflow/PressEventManager.h"

#include "foundation/KXMouseInfoItem.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "platform/Seam.h"
#include "platform/SharedInstance.h"
#include "platform/UrlOpener.h"
#include "voice/VoiceStrings.h"
#include "voice/keyflow/AudioMonitorServiceManger.h"
#include "voice/keyflow/KXActionManager.h"
#include "voice/keyflow/ScreenRegionCapture.h"
#include "voice/keyflow/VoiceDeviceServices.h"
#include "voice/windows/KXSpeechViewShow.h"
#include "voice/windows/SpeechParsingManager.h"

namespace sorvel {

namespace {
qint64 mKeyShortFunction() {
    VoiceDeviceServices* device = Seam<VoiceDeviceServices>::tryGet();
    // Without installed device services the function is 0, which matches no constant, and
    // isKeyShortClick is false, so every M-key handler then does nothing.
    return device ? device->mKeyShort() : 0;
}
bool isKeyShortClick() {
    VoiceDeviceServices* device = Seam<VoiceDeviceServices>::tryGet();
    return device && device->isKeyShortClick();
}
// The release code of a voice key's press code (22 for 21, 28 for 27, ...); 0 for any other code.
PressType releaseCodeOf(PressType pressCode) {
    switch (pressCode) {
        case PressCode::DictationDown:
            return PressCode::DictationUp;
        case PressCode::CommandDown:
            return PressCode::CommandUp;
        case PressCode::TranslationDown:
            return PressCode::TranslationUp;
        case PressCode::RecordDown:
            return PressCode::RecordUp;
        case PressCode::MKeyDown:
            return PressCode::MKeyUp;
        default:
            return PressCode::NoKey;
    }
}
bool isVoiceFunction(qint64 function) {
    return function == PressEventManager::kMKeyVoicePaste ||
           function == PressEventManager::kMKeyVoiceTranslate ||
           function == PressEventManager::kMKeyVoiceCommand;
}
}  // namespace

PressEventManager* PressEventManager::sharedPressEventManager() {
    return &SharedInstance<PressEventManager>::get();
}

SpeechParsingManager* PressEventManager::spe() {
    return SpeechParsingManager::sharedSpeechParsingManager();
}

PressType PressEventManager::remapForModel(PressType code, qint64 deviceNum) {
    // Codes from devices other than these three numbers pass through unchanged; for these devices,
    // CommandDown becomes MKeyDown and TranslationDown becomes DictationDown, for example.
    if (deviceNum != 265 && deviceNum != 281 && deviceNum != 295)
        return code;
    switch (code) {
        case PressCode::CommandDown:
            return PressCode::MKeyDown;
        case PressCode::CommandUp:
            return PressCode::MKeyUp;
        case PressCode::TranslationDown:
            return PressCode::DictationDown;
        case PressCode::TranslationUp:
            return PressCode::DictationUp;
        case PressCode::SearchKey:
            return PressCode::MKeyShortPress;
        case PressCode::DialogKey:
            return PressCode::BringForward;
        default:
            return code;
    }
}

void PressEventManager::pressEventHandle(PressType code) {
    // The remapped code is kept in pressType_ because beginAsr, endAsr and the speech view read it
    // after this call.
    pressType_ = remapForModel(code, KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->deviceNum());
    switch (pressType_) {
        case PressCode::DictationDown:
        case PressCode::CommandDown:
        case PressCode::TranslationDown:
        case PressCode::RecordDown:
            beginAsr();
            break;
        case PressCode::DictationUp:
        case PressCode::CommandUp:
        case PressCode::TranslationUp:
        case PressCode::RecordUp:
            endAsr();
            break;
        case PressCode::MKeyDown:
            mKeyStart();
            break;
        case PressCode::MKeyUp:
            mKeyStop();
            break;
        case PressCode::MKeyShortPress:
            mKeyShort();
            break;
        case PressCode::SearchKey:
        case PressCode::BringForward:
            NotificationCenter::defaultCenter().post("OpenAppNotification");
            break;
        case PressCode::DialogKey:
            // DialogKey opens the translation view only in dialog mode and is ignored otherwise.
            if (LanguageManger::sharedLanguageManger()->dialogMode()) {
                spe()->setIsScreenTrannslate(false);
                spe()->showWithType(SpeechParsingManager::TranslationType);
            }
            break;
        default:
            break;
    }
}

void PressEventManager::beginAsr() {
    if (hadStart_) {
        KXLog("已有1个语音引擎识别中，本个识别取消");
        return;
    }
    const double now = Seam<Scheduler>::get().now().toMSecsSinceEpoch() / 1000.0;
    // The very first press skips the interval check, since startTime_ is still 0.
    if (startTime_ > 0) {
        const double previous = startTime_;
        // startTime_ moves even when the press is refused, so each too-fast press restarts the
        // window: after a start at 0 s, presses at 0.6, 1.2 and 2.0 s are all refused, each coming
        // only 0.6 or 0.8 s after the one before.
        startTime_ = now;
        if ((now - previous) * 1000 < kMinStartIntervalMs) {
            KXSpeechViewShow::sharedKXSpeechViewShow()->showSpeechView(voiceText("点击太快了"), 0,
                                                                       pressType_);
            // hadStart_ stays false, so the release that follows takes endAsr's plain dismiss
            // branch.
            KXSpeechViewShow::sharedKXSpeechViewShow()->dismissSpeechView(0.3);
            return;
        }
    }
    startTime_ = now;
    hadStart_ = true;
    // Recorded so that linkLost can tell which link carried this press and which release code
    // would have ended it.
    startedPress_ = pressType_;
    startedOverBluetooth_ = isBluetooth_;
    KXSpeechViewShow::sharedKXSpeechViewShow()->showSpeechView(voiceText("请说话······"), 0, pressType_);
    AudioMonitorServiceManger* pipeline = AudioMonitorServiceManger::sharedAudioMonitorServiceManger();
    pipeline->setPressType(pressType_);
    pipeline->setIsBluetooth(isBluetooth_);
    pipeline->beginAsr();
}

void PressEventManager::endAsr() {
    if (hadStart_) {
        KXSpeechViewShow::sharedKXSpeechViewShow()->dismissWithFinishString(voiceText("处理中..."));
        hadStart_ = false;
    } else {
        // With no accepted start, the prompt (such as the too-fast warning) is dismissed, yet the
        // pipeline still gets the end below.
        KXSpeechViewShow::sharedKXSpeechViewShow()->dismissSpeechView();
    }
    AudioMonitorServiceManger* pipeline = AudioMonitorServiceManger::sharedAudioMonitorServiceManger();
    pipeline->setPressType(pressType_);
    pipeline->endAsr();
}

void PressEventManager::linkLost(bool bluetooth) {
    // A press that the other link carries goes on: its release still comes that way.
    if (!hadStart_ || startedOverBluetooth_ != bluetooth) {
        return;
    }
    // The pipeline expects a release code, so the stored press is turned into one: DictationDown
    // gives DictationUp.
    pressType_ = releaseCodeOf(startedPress_);
    KXLog("the %1 link went while a voice key was held: the recognition ends as on the key's release",
          bluetooth ? "Bluetooth" : "USB receiver");
    endAsr();
}

void PressEventManager::mKeyStart() {
    const qint64 function = mKeyShortFunction();
    // On a short-click model every M-key hold is voice input; otherwise only the three voice
    // functions are, and screen capture opens on the press.
    if (isKeyShortClick() || isVoiceFunction(function)) {
        beginAsr();
    } else if (function == kMKeyScreenCapture) {
        transAction();
    }
}

void PressEventManager::mKeyStop() {
    const qint64 function = mKeyShortFunction();
    if (isKeyShortClick() || isVoiceFunction(function)) {
        endAsr();
    } else if (function != kMKeyScreenCapture) {
        runKeyFunction(function);
    }
}

void PressEventManager::mKeyShort() {
    const qint64 function = mKeyShortFunction();
    // A short press never starts voice input; voice functions are ignored here.
    if (function == kMKeyScreenCapture) {
        transAction();
    } else if (!isVoiceFunction(function)) {
        runKeyFunction(function);
    }
}

// The M key's functions that act on a release or a short click.
void PressEventManager::runKeyFunction(qint64 function) {
    switch (function) {
        case kMKeyReturn:
            KXActionManager::sendEnterWithKeyBoard();
            break;
        case kMKeyDelete:
            KXActionManager::sendDelWithKeyBoard();
            break;
        case kMKeySearchHome:
            openAddress(QString::fromLatin1(kSearchHomeUrl));
            break;
        case kMKeySwitchApp:
            KXActionManager::sendWindowTabWithKeyBoard();
            break;
        case kMKeyOpenUrl: {
            VoiceDeviceServices* device = Seam<VoiceDeviceServices>::tryGet();
            openAddress(device ? device->mKeyOpenUrl() : QString());
            break;
        }
        default:
            break;
    }
}

// Only web addresses are opened: the stored text comes from the settings pages.
void PressEventManager::openAddress(const QString& address) {
    if (address.trimmed().isEmpty())
        return;
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    if (url.scheme() != "http" && url.scheme() != "https") {
        KXLog("not a web address, not opened: %1", address);
        return;
    }
    Seam<UrlOpener>::get().openUrl(url);
}

void PressEventManager::transAction() {
    // Without an installed capture tool, the press is only logged.
    if (ScreenRegionCapture* capture = Seam<ScreenRegionCapture>::tryGet()) {
        capture->show();
    } else {
        KXLog("screen-region capture is not available");
    }
}

}  // namespace sorvel
