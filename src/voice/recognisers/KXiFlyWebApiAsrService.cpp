/*
 * Runs one streaming dictation per begin/end pair. beginAsrRecognition drops the previous
 * connection, reads the credentials, opens a signed WebSocket and attaches the audio source at
 * once. Every audio chunk passes through sendChunk, which queues it in waiting_ until onOpen
 * flushes the queue in order, then frames it as a first, middle or last frame. endAsrRecognition
 * stops the microphone and hands tail_ the empty last chunk to send. Results arrive in onText, and
 * the close or failure of the connection arrives in onEnded; finished_ lets at most one final text
 * or error out per recognition.
 */
#include "voice/recognisers/KXiFlyWebApiAsrService.h"

#include "device/BluetoothManager.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "foundation/StringCoding.h"
#include "platform/Log.h"
#include "platform/ServiceSettings.h"
#include "platform/SharedInstance.h"
#include "voice/audio/KXAudioObjectManager.h"
#include "voice/audio/KXAudioQueueCapture.h"
#include "voice/recognisers/WebSocketConnection.h"

#include <utility>

namespace sorvel {

KXiFlyWebApiAsrService* KXiFlyWebApiAsrService::sharedKXiFlyWebApiAsrService() {
    return &SharedInstance<KXiFlyWebApiAsrService>::get();
}

KXiFlyWebApiAsrService::KXiFlyWebApiAsrService() = default;

KXiFlyWebApiAsrService::~KXiFlyWebApiAsrService() = default;

// All four required keys are checked, and missingKey receives the one that is reported missing;
// the credentials are built either way and the caller decides. The scheme is overwritten only when
// the setting exists.
IFlyDictationProtocol::Credentials KXiFlyWebApiAsrService::credentialsFromSettings(QString* missingKey) {
    const ServiceSettings& settings = ServiceSettings::shared();
    *missingKey = settings.firstMissing(
        {"iflytek_iat/host", "iflytek_iat/app_id", "iflytek_iat/api_key", "iflytek_iat/api_secret"});
    IFlyDictationProtocol::Credentials credentials;
    credentials.host = settings.value("iflytek_iat/host");
    credentials.appId = settings.value("iflytek_iat/app_id");
    credentials.apiKey = settings.value("iflytek_iat/api_key");
    credentials.apiSecret = settings.value("iflytek_iat/api_secret");
    if (settings.has("iflytek_iat/scheme")) {
        credentials.scheme = settings.value("iflytek_iat/scheme");
    }
    return credentials;
}

void KXiFlyWebApiAsrService::beginAsrRecognition() {
    // Cancelling first keeps an end still held for the earlier recognition from sending into the
    // new one.
    tail_.cancel();
    dropConnection();
    recognizationLanguage_ = LanguageManger::sharedLanguageManger()->audioLanguage();
    firstFrameSent_ = false;
    lastFrameSent_ = false;
    finished_ = false;

    QString missingKey;
    const IFlyDictationProtocol::Credentials credentials = credentialsFromSettings(&missingKey);
    if (!missingKey.isEmpty()) {
        KXLog("the dictation service is not configured: %1 is missing in services.ini", missingKey);
        // finished_ is set before the error, and returning here attaches no audio source and opens
        // no socket.
        finished_ = true;
        reportError(QString("The dictation service is not configured (%1)").arg(missingKey));
        return;
    }
    requestWebSocket(credentials);
    // The source is attached at once, so that the words spoken while the connection opens are kept; they go
    // out first when it opens.
    if (KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->connectedOverBluetoothOnly()) {
        readPcmDataFromBLE();
    } else {
        readPcmDataFromUSB();
    }
}

void KXiFlyWebApiAsrService::requestWebSocket(const IFlyDictationProtocol::Credentials& credentials) {
    // Kept for later: the first frame, sent from sendChunk, needs the app id.
    credentials_ = credentials;
    WebSocketConnection::Handlers handlers;
    handlers.onOpen = [this] { onOpen(); };
    handlers.onText = [this](const QString& message) { onText(message); };
    // Every close goes to onEnded, including the one onText starts after the final text; finished_
    // keeps that close silent.
    handlers.onClose = [this](int code, const QString&, bool) {
        onEnded(QString("The dictation service closed the connection (%1)").arg(code));
    };
    handlers.onFailure = [this](const QString& message) {
        KXLog("---didFailWithError:%1---", message);
        onEnded(QString("Cannot reach the dictation service: %1").arg(message));
    };
    webSocket_ = std::make_unique<WebSocketConnection>(std::move(handlers));
    webSocket_->open(IFlyDictationProtocol::signedUrl(credentials, kx_rfc1123String()));
}

void KXiFlyWebApiAsrService::onOpen() {
    KXLog("【webSocket】连接成功：%1", recognizationLanguage_);
    isConnected_ = true;
    // std::exchange empties waiting_ before sending, so sendChunk sees isConnected_ and sends each
    // chunk instead of queueing it again. Example: queued A, B and an empty last chunk give a
    // first frame with A, a middle frame with B, then the last frame.
    const QList<Chunk> waiting = std::exchange(waiting_, {});
    for (const Chunk& chunk : waiting) {
        sendChunk(chunk.pcm, chunk.isLast);
    }
}

void KXiFlyWebApiAsrService::readPcmDataFromBLE() {
    KXLog("开始讯飞语音识别BLE（直连）：%1", recognizationLanguage_);
    BluetoothManager::sharedBluetoothManager()->blePcmAudioCallBack(
        [this](const QByteArray& pcm, bool lastPacket) {
            KXAudioObjectManager::isQuite(pcm);
            sendChunk(pcm, lastPacket);
            if (lastPacket) {
                tail_.tailArrived();
            }
        });
}

void KXiFlyWebApiAsrService::readPcmDataFromUSB() {
    KXLog("开始讯飞语音识别USB（直连）：%1", recognizationLanguage_);
    audioQueueCapture_ = std::make_unique<KXAudioQueueCapture>();
    KXAudioQueueCapture* capture = audioQueueCapture_.get();
    // The capture itself drives the prompt window's level meter.
    const bool started = capture->startRecordWithBlock(
        [this, capture](const QByteArray& chunk) { sendChunk(chunk, !capture->isRecording()); });
    if (!started) {
        // Without a microphone the recognition cannot hear anything: end the stream so the service answers.
        sendChunk({}, true);
    }
}

void KXiFlyWebApiAsrService::sendChunk(const QByteArray& pcm, bool isLast) {
    // A second last chunk is harmless, because a last frame already sent, a reported end or a
    // missing connection drops every chunk that comes after it.
    if (!webSocket_ || finished_ || lastFrameSent_) {
        return;
    }
    if (!isConnected_) {
        // Still connecting: the chunk waits, in order, until the connection opens. Nothing follows the end.
        if (waiting_.isEmpty() || !waiting_.last().isLast) {
            waiting_.append(Chunk{pcm, isLast});
        }
        return;
    }
    // The first frame goes out even when the chunk is empty, because it carries the app id, the
    // language and the punctuation option. Later empty chunks send no middle frame.
    if (!firstFrameSent_) {
        const bool punctuation = LanguageManger::sharedLanguageManger()->enablePtt();
        webSocket_->sendBinary(
            IFlyDictationProtocol::firstFrame(credentials_.appId, recognizationLanguage_, punctuation, pcm));
        firstFrameSent_ = true;
    } else if (!pcm.isEmpty()) {
        webSocket_->sendBinary(IFlyDictationProtocol::middleFrame(pcm));
    }
    // The last frame follows the chunk's own audio, so the service has received all of the audio
    // when the stream ends.
    if (isLast) {
        webSocket_->sendBinary(IFlyDictationProtocol::lastFrame());
        lastFrameSent_ = true;
    }
}

void KXiFlyWebApiAsrService::endAsrRecognition() {
    if (audioQueueCapture_) {
        // The chunk that the capture still hands over after stopping is sent with the last frame.
        audioQueueCapture_->stopRecord();
    }
    // Whichever last chunk comes first, the capture's final one, the Bluetooth packet or this one,
    // ends the stream; sendChunk ignores the others.
    tail_.endAfterTail([this] { sendChunk({}, true); });
}

void KXiFlyWebApiAsrService::onText(const QString& message) {
    const IFlyDictationProtocol::Result result = IFlyDictationProtocol::parseResult(message);
    // A result that cannot be parsed or that reports a failure is only logged and ends nothing.
    if (!result.ok) {
        KXLog("---识别异常---");
        return;
    }
    const QString text = puncMapByPuncStr(result.text);
    KXLog("---识别成功：%1---", text);
    // Results that come after the final text or an error are logged but not reported.
    if (finished_) {
        return;
    }
    if (result.last) {
        KXLog("---识别结束");
        finished_ = true;
        if (audioQueueCapture_) {
            audioQueueCapture_->stopRecord();
        }
        // The close leads to onClose and then onEnded, which reports nothing because finished_ is
        // already set.
        webSocket_->close();
        reportFinal(text, result.type);
        return;
    }
    reportPartial(text, result.type);
}

void KXiFlyWebApiAsrService::onEnded(const QString& why) {
    // Both the close and the failure of the connection come here. The capture is stopped but kept,
    // and later chunks are dropped by sendChunk because finished_ ends up set.
    isConnected_ = false;
    if (audioQueueCapture_) {
        audioQueueCapture_->stopRecord();
    }
    // An error is reported only when no final text came first, for example when the service closes
    // before sending its last result.
    if (!finished_) {
        finished_ = true;
        reportError(why);
    }
}

void KXiFlyWebApiAsrService::dropConnection() {
    // A new recognition ends the earlier one quietly: no report of it reaches the delegate any more.
    webSocket_.reset();
    audioQueueCapture_.reset();
    isConnected_ = false;
    waiting_.clear();
}

}  // namespace sorvel
