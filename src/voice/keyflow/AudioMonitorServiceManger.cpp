/*
 * A singleton that drives one recognition. beginAsr leads to startSppeechRecognitionAction, which
 * picks the recogniser, makes this manager its delegate, shows the text window and starts
 * recording; endAsr hides the window and stops both. The recogniser reports back through
 * backAudioIdentificationText, and its final report starts the translation and then the action
 * chosen by pressType_. recognition_ and finalTimeMs_ tie a late translation to the recognition
 * that asked for it, and translationPaste_ holds the single pending paste.
 */
#include "voice/keyflow/AudioMonitorServiceManger.h"

#include "foundation/KXMouseInfoItem.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Seam.h"
#include "platform/SharedInstance.h"
#include "shell/services/KXToastManager.h"
#include "voice/audio/KXAudioObjectManager.h"
#include "voice/keyflow/KXActionManager.h"
#include "voice/keyflow/KXVoiceAuthorizeManager.h"
#include "voice/keyflow/PressEventManager.h"
#include "voice/keyflow/VoiceDeviceServices.h"
#include "voice/recognisers/AsrServiceFactory.h"
#include "voice/windows/SpeechParsingManager.h"

#include <algorithm>

namespace sorvel {

AudioMonitorServiceManger* AudioMonitorServiceManger::sharedAudioMonitorServiceManger() {
    return &SharedInstance<AudioMonitorServiceManger>::get();
}

AudioMonitorServiceManger::AudioMonitorServiceManger() {
    spManager()->setIsScreenTrannslate(false);
}

// The delegate is detached only while the recogniser still lives (its lifetime token has not
// expired) and still points here, so a destroyed recogniser is never touched and another delegate
// is never cleared.
AudioMonitorServiceManger::~AudioMonitorServiceManger() {
    if (asrService_ && !asrServiceLifetime_.expired() && asrService_->delagate() == this)
        asrService_->setDelagate(nullptr);
}

SpeechParsingManager* AudioMonitorServiceManger::spManager() {
    return SpeechParsingManager::sharedSpeechParsingManager();
}

void AudioMonitorServiceManger::beginAsr() {
    // Bluetooth presses skip the authorisation check and start at once.
    if (isBluetooth_) {
        startSppeechRecognitionAction();
        return;
    }
    // A receiver press hears the microphone, unless the receiver sends the mouse's own audio.
    const bool hearsMicrophone =
        !KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->hasRawDataReceiver();
    // Recognition starts only from the authorisation callback, so it waits for whatever
    // authorizeStart decides.
    KXVoiceAuthorizeManager::sharedKXVoiceAuthorizeManager()->authorizeStart(
        hearsMicrophone, [this] { startSppeechRecognitionAction(); });
}

void AudioMonitorServiceManger::startSppeechRecognitionAction() {
    LanguageManger* settings = LanguageManger::sharedLanguageManger();
    const bool dialogMode = settings->dialogMode();
    // When no recogniser serves the language, the previous asrService_ stays in use; with none at
    // all, the window and the recording still start without recognition.
    if (AudioAsrSuperService* recogniser =
            Seam<AsrServiceFactory>::get().recogniserForEngine(settings->getASRLanguageType())) {
        asrService_ = recogniser;
        asrServiceLifetime_ = recogniser->lifetime();
    }
    // The new count makes any translation still pending from an earlier recognition stale, and
    // stop() drops a paste already scheduled.
    ++recognition_;
    translationPaste_.stop();
    if (asrService_) {
        asrService_->setByBluetooth(isBluetooth_);
        asrService_->setDelagate(this);
    }
    spManager()->setIsScreenTrannslate(false);
    // Only a TranslationDown press in dialog mode gets the translation window; every other press
    // gets the small one.
    spManager()->showWithType(dialogMode && pressType_ == PressCode::TranslationDown
                                  ? SpeechParsingManager::TranslationType
                                  : SpeechParsingManager::SmallType);
    KXAudioObjectManager::sharedManager()->beginRecord();
    if (asrService_)
        asrService_->beginAsrRecognition();
}

void AudioMonitorServiceManger::endAsr() {
    // A TranslationUp release in dialog mode leaves the window shown; every other release hides
    // it.
    if (!(pressType_ == PressCode::TranslationUp && LanguageManger::sharedLanguageManger()->dialogMode())) {
        spManager()->hiden();
    }
    if (asrService_)
        asrService_->endAsrRecognition();
    KXAudioObjectManager::sharedManager()->endRecord();
}

void AudioMonitorServiceManger::backAudioIdentificationText(const QString& text, AsrResultType type,
                                                            AsrResultType finalApply) {
    switch (type) {
        case AsrResultTypeReplace:
            spManager()->setRplText(text);
            break;
        case AsrResultTypeAppend:
            spManager()->setRpdText(text);
            break;
        case AsrResultTypeFinal:
            // The final report carries the last words: they join the window's text before it is used.
            if (!text.isEmpty()) {
                if (finalApply == AsrResultTypeReplace)
                    spManager()->setRplText(text);
                if (finalApply == AsrResultTypeAppend)
                    spManager()->setRpdText(text);
            }
            // The translation is requested before the press's own action runs. The Bluetooth audio
            // callback is cleared only when device services exist.
            beginTranslators();
            if (VoiceDeviceServices* device = Seam<VoiceDeviceServices>::tryGet()) {
                device->clearBluetoothPcmCallBack();
            }
            dealWithAsrResultWithasrResultType(AsrResultTypeFinal);
            break;
        default:
            break;
    }
}

void AudioMonitorServiceManger::backAudioIdentificationError(const QString& message) {
    KXLog("识别失败: %1", message);
    KXToastManager::sharedKXToastManager()->showText(message);
}

// Without device services the function is 0.
qint64 AudioMonitorServiceManger::mKeyVoiceFunction() {
    VoiceDeviceServices* device = Seam<VoiceDeviceServices>::tryGet();
    if (!device)
        return 0;
    return device->isKeyShortClick() ? device->mKeyLong() : device->mKeyShort();
}

// TranslationUp always translates; MKeyUp translates only when its voice function is
// kMKeyVoiceTranslate.
bool AudioMonitorServiceManger::wantsTranslation() {
    return pressType_ == PressCode::TranslationUp ||
           (pressType_ == PressCode::MKeyUp && mKeyVoiceFunction() == PressEventManager::kMKeyVoiceTranslate);
}

// A translating release pastes this recognition's own translation when it arrives, but not before 0.8 s after
// the final text; a translation that fails, or belongs to an earlier recognition, pastes nothing.
void AudioMonitorServiceManger::beginTranslators() {
    if (!wantsTranslation())
        return;
    // These copies let the callback check against this recognition's count and paste the way this
    // press came, even if later presses change the members.
    const quint64 recognition = recognition_;
    const bool isBluetooth = isBluetooth_;
    finalTimeMs_ = Seam<Scheduler>::get().monotonicMs();
    spManager()->beginTranslators([this, recognition, isBluetooth](const QString& translation) {
        if (recognition != recognition_)
            return;
        // Worked example: with the final text at 10000 ms and the translation arriving at 10300
        // ms, the paste waits 500 ms; arriving at 11000 ms, the max gives 0 and it pastes at once.
        const qint64 waitMs = std::max<qint64>(
            0, finalTimeMs_ + kTranslationPasteDelayMs - Seam<Scheduler>::get().monotonicMs());
        translationPaste_.start(waitMs, [translation, isBluetooth] {
            KXActionManager::copyAndPasteResult(translation, isBluetooth);
        });
    });
}

void AudioMonitorServiceManger::dealWithAsrResultWithasrResultType(AsrResultType type) {
    if (type != AsrResultTypeFinal)
        return;
    switch (pressType_) {
        case PressCode::DictationUp:
        case PressCode::RecordUp:
            pasteRecognisedText();
            break;
        case PressCode::CommandUp:
            // The command runs only while no model number is known; the text is pasted either way.
            if (KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->deviceNum() == 0) {
                KXActionManager::requestMatchingCmd(spManager()->getOrResultStr());
            }
            pasteRecognisedText();
            break;
        case PressCode::MKeyUp: {
            const qint64 function = mKeyVoiceFunction();
            // A command function runs the matcher without pasting, a paste function pastes, and
            // any other function does nothing here.
            if (function == PressEventManager::kMKeyVoiceCommand) {
                KXActionManager::requestMatchingCmd(spManager()->getOrResultStr());
            } else if (function == PressEventManager::kMKeyVoicePaste) {
                pasteRecognisedText();
            }
            break;
        }
        default:
            break;  // 26 and 28 with function 8 paste their translation from beginTranslators
    }
}

// An empty text pastes nothing and tells the home window nothing.
void AudioMonitorServiceManger::pasteRecognisedText() {
    // The text is read once here; postNotification reads the window's text again for the home
    // window.
    const QString text = spManager()->getOrResultStr();
    if (text.isEmpty()) {
        KXLog("内容为空");
        return;
    }
    KXActionManager::copyAndPasteResult(text, isBluetooth_);
    postNotification();
}

void AudioMonitorServiceManger::postNotification() {
    NotificationCenter::defaultCenter().post("EvaluateJavaScriptNotification",
                                             {{"message", spManager()->getOrResultStr()}});
}

}  // namespace sorvel
