#include "voice/recognisers/KXSystemAsrService.h"

#include "device/UsbManager.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "platform/Log.h"
#include "platform/OnDeviceSpeechRecognizer.h"
#include "platform/Seam.h"
#include "platform/SharedInstance.h"
#include "voice/audio/KXAudioObjectManager.h"
#include "voice/audio/KXAudioQueueCapture.h"

namespace sorvel {
namespace {

OnDeviceSpeechRecognizer& engine() {
    return Seam<OnDeviceSpeechRecognizer>::get();
}
}  // namespace

KXSystemAsrService* KXSystemAsrService::sharedKXSystemAsrService() {
    return &SharedInstance<KXSystemAsrService>::get();
}

KXSystemAsrService::KXSystemAsrService() = default;

KXSystemAsrService::~KXSystemAsrService() = default;

void KXSystemAsrService::beginAsrRecognition() {
    localeIdentifier_ = LanguageManger::sharedLanguageManger()->audioLanguage();
    // A recognition still running is dropped quietly before the new one starts.
    stopCapture();
    engine().cancel();
    running_ = true;
    KXLog("---当前语音环境: %1", localeIdentifier_);

    OnDeviceSpeechRecognizer::Handler handler;
    handler.onResult = [this](const QString& text, bool isFinal) {
        KXLog("修正识别内容: %1", text);
        if (!running_) {
            return;
        }
        if (isFinal) {
            KXLog("---最终识别结束结果返回: %1", text);
            running_ = false;
            stopCapture();
            reportFinal(text, AsrResultTypeReplace);
        } else {
            reportPartial(text, AsrResultTypeReplace);
        }
    };
    handler.onError = [this](const QString& message) {
        KXLog("---识别结束错误返回: %1", message);
        if (!running_) {
            return;
        }
        running_ = false;
        stopCapture();
        reportError(message);
    };
    engine().start(localeIdentifier_, std::move(handler));

    KXMouseInfoItem* mouse = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
    if (!mouse->connectedOverBluetoothOnly() && mouse->hasRawDataReceiver()) {
        fromRowdata();
    } else {
        readAudioStreamFromMicphone();
    }
}

void KXSystemAsrService::readAudioStreamFromMicphone() {
    capture_ = std::make_unique<KXAudioQueueCapture>();
    // The capture itself drives the prompt window's level meter.
    const bool started =
        capture_->startRecordWithBlock([](const QByteArray& chunk) { engine().appendAudio(chunk); });
    if (!started) {
        const QString reason = capture_->errorString();
        capture_.reset();
        engine().cancel();
        running_ = false;
        reportError(QString("The microphone cannot be used: %1").arg(reason));
    }
}

void KXSystemAsrService::fromRowdata() {
    // The receiver's audio goes to whichever recognition runs; the next recogniser that uses the receiver
    // replaces this callback.
    UsbManager::sharedUsbManager()->setPcmCallBack([](const QByteArray& pcm, bool) {
        engine().appendAudio(pcm);
        KXAudioObjectManager::isQuite(pcm);
    });
}

void KXSystemAsrService::endAsrRecognition() {
    if (!running_) {
        return;
    }
    // The chunk the capture still hands over after stopping reaches the engine before the end of the audio.
    stopCapture();
    engine().endAudio();
}

void KXSystemAsrService::stopCapture() {
    if (capture_) {
        capture_->stopRecord();
        capture_.reset();
    }
}

}  // namespace sorvel
