#include "voice/recognisers/KXAIUIWebApiAsrService.h"

#include "device/BluetoothManager.h"
#include "device/UsbManager.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "foundation/StringCoding.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/Seam.h"
#include "platform/ServiceSettings.h"
#include "voice/audio/KXAudioObjectManager.h"
#include "voice/audio/KXAudioQueueCapture.h"
#include "voice/recognisers/AiuiResultDecoder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QObject>

namespace sorvel {

namespace {
constexpr qint64 kFirstTickMs = 100;
constexpr qint64 kTickMs = 1000;
constexpr qint64 kChunkLogIntervalMs = 1000;
}  // namespace

KXAIUIWebApiAsrService* KXAIUIWebApiAsrService::sharedKXAIUIWebApiAsrService() {
    return &SharedInstance<KXAIUIWebApiAsrService>::get();
}

KXAIUIWebApiAsrService::KXAIUIWebApiAsrService() : context_(std::make_unique<QObject>()) {}

void KXAIUIWebApiAsrService::later(std::function<void()> work) {
    // Queued on an object of ours, so that work still queued when the recogniser goes is dropped with it.
    QMetaObject::invokeMethod(context_.get(), std::move(work), Qt::QueuedConnection);
}

KXAIUIWebApiAsrService::~KXAIUIWebApiAsrService() {
    stopMicrophone();
}

QString KXAIUIWebApiAsrService::getAuthId(const QString& sn) {
    const QString id = QString(sn).remove('-').rightJustified(32, '0');
    KXLog("paddedString==%1,lenght==%2", id, id.size());
    return id;
}

QString KXAIUIWebApiAsrService::buildParam(const QString& scene, const QString& authId, bool ptt) {
    const QJsonObject param{
        {"scene", scene}, {"auth_id", authId},      {"data_type", "audio"}, {"result_level", "complete"},
        {"dwa", "wpgs"},  {"ptt", ptt ? "1" : "0"},
    };
    return QString::fromLatin1(QJsonDocument(param).toJson(QJsonDocument::Indented).toBase64());
}

QUrl KXAIUIWebApiAsrService::buildConnectionUrl(const QString& baseUrl, const QString& appId,
                                                const QString& apiKey, const QString& curtime,
                                                const QString& param) {
    const QString checksum = sha256Value(apiKey + curtime + param);
    auto encoded = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    QString base = baseUrl.trimmed();
    while (base.endsWith('/')) {
        base.chop(1);
    }
    const QString text =
        QString("%1%2?appid=%3&checksum=%4&curtime=%5&param=%6&signtype=%7")
            .arg(base, kPath, encoded(appId), checksum, encoded(curtime), encoded(param), "sha256");
    return QUrl(text, QUrl::StrictMode);
}

void KXAIUIWebApiAsrService::beginAsrRecognition() {
    if (running_) {
        // A new press while the previous recognition still waits for its result: drop that one quietly.
        webSocket_.reset();
        stopMicrophone();
    }
    tail_.cancel();
    ++recognition_;
    running_ = true;
    isEnd_ = false;
    closesWithoutResult_ = 0;
    lastConnection_ = false;
    timeIndex_ = 0;
    pcmData_ = QByteArray();
    chunksSinceLog_ = 0;
    lastChunkLogMs_ = -1;

    const QString missing = ServiceSettings::shared().firstMissing({kBaseUrlKey, kAppIdKey, kApiKeyKey});
    if (!missing.isEmpty()) {
        KXLog("AIUI is not configured: %1 is missing in services.ini", missing);
        fail(QString("The speech service is not configured (%1 is missing in services.ini).").arg(missing));
        return;
    }
    // The source is attached at once, so that the words spoken while the connection opens are kept.
    attachAudioSource(false);
    if (!running_) {
        return;  // no audio source
    }
    requestWebSocket();
    createTimer();
}

void KXAIUIWebApiAsrService::requestWebSocket() {
    const ServiceSettings& settings = ServiceSettings::shared();
    const QString curtime = kx_getCurrentTimeStamp();
    LanguageManger* languages = LanguageManger::sharedLanguageManger();
    const QString authId = getAuthId(KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->sn());
    const QString param = buildParam(languages->audioLanguage(), authId, languages->enablePtt());
    const QUrl url = buildConnectionUrl(settings.value(kBaseUrlKey), settings.value(kAppIdKey),
                                        settings.value(kApiKeyKey), curtime, param);

    ++connectionNumber_;
    lastConnection_ = false;
    rolledOver_ = false;
    serviceErrorCode_ = 0;
    WebSocketConnection::Handlers handlers;
    handlers.onOpen = [this] { handleOpen(); };
    handlers.onText = [this](const QString& message) { handleText(message); };
    handlers.onBinary = [](const QByteArray&) {};
    handlers.onClose = [this](int, const QString&, bool) { handleClose(); };
    handlers.onFailure = [this](const QString& message) { handleFailure(message); };
    // The previous connection has ended (or is dropped here without further callbacks).
    webSocket_ = std::make_unique<WebSocketConnection>(std::move(handlers));
    webSocket_->open(url, WebSocketConnection::kDefaultConnectTimeoutMs);
}

void KXAIUIWebApiAsrService::createTimer() {
    timer_.start(kFirstTickMs, [this] {
        timeSource();
        timer_.start(
            kTickMs, [this] { timeSource(); }, true);
    });
}

void KXAIUIWebApiAsrService::timeSource() {
    if (++timeIndex_ < kTicksPerConnection) {
        return;
    }
    timeIndex_ = 0;
    if (!webSocket_ || !webSocket_->isOpen()) {
        return;  // still connecting: the audio waits in pcmData for this connection
    }
    KXLog("---最后一帧音频---");
    rolledOver_ = true;
    // This connection's last results still arrive; its close leads to the next connection.
    webSocket_->sendBinary(kEndMarker);
    webSocket_->finishSending();
}

void KXAIUIWebApiAsrService::endAsrRecognition() {
    if (!running_ || isEnd_) {
        return;
    }
    isEnd_ = true;
    timer_.stop();
    timeIndex_ = 0;
    stopMicrophone();
    tail_.endAfterTail([this] { endStream(); });
}

void KXAIUIWebApiAsrService::endStream() {
    if (!running_ || !webSocket_) {
        return;
    }
    switch (webSocket_->readyState()) {
        case WebSocketConnection::ReadyState::Open:
            KXLog("---最后一帧音频---");
            sendEndAndFinish();
            break;
        case WebSocketConnection::ReadyState::Connecting:
            // The audio so far waits in pcmData; the open sends it with the end marker.
            break;
        case WebSocketConnection::ReadyState::Closing:
        case WebSocketConnection::ReadyState::Closed:
            // Rolling over: the close of the old connection decides whether left-over audio needs one more.
            break;
    }
}

void KXAIUIWebApiAsrService::sendEndAndFinish() {
    flushPending();
    lastConnection_ = true;
    webSocket_->sendBinary(kEndMarker);
    webSocket_->finishSending();
}

void KXAIUIWebApiAsrService::attachAudioSource(bool onOpen) {
    KXMouseInfoItem* mouse = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
    if (mouse->connectedOverBluetoothOnly()) {
        // Again on every open: the pipeline may have cleared the link's callback meanwhile.
        BluetoothManager::sharedBluetoothManager()->blePcmAudioCallBack(
            [this](const QByteArray& pcm, bool lastPacket) { onMouseAudio(pcm, lastPacket); });
        KXLog("蓝牙开始");
        return;
    }
    if (onOpen) {
        return;  // the receiver's or the microphone's audio goes on unchanged over a new connection
    }
    if (mouse->hasRawDataReceiver()) {
        // Chunks that arrive while no recognition runs are dropped by pcmDataWorkWithPcm.
        UsbManager::sharedUsbManager()->setPcmCallBack(
            [this](const QByteArray& pcm, bool) { onMouseAudio(pcm, false); });
        KXLog("usb原始数据开始");
        return;
    }
    KXLog("usb开始");
    // The capture itself drives the prompt window's level meter.
    audioQueueCapture_ = std::make_unique<KXAudioQueueCapture>();
    if (!audioQueueCapture_->startRecordWithBlock(
            [this](const QByteArray& chunk) { pcmDataWorkWithPcm(chunk); })) {
        fail(QString("The microphone could not be opened: %1").arg(audioQueueCapture_->errorString()));
    }
}

void KXAIUIWebApiAsrService::onMouseAudio(const QByteArray& pcm, bool lastPacket) {
    if (!isMainThread()) {
        later([this, pcm, lastPacket] { onMouseAudio(pcm, lastPacket); });
        return;
    }
    if (running_) {
        KXAudioObjectManager::isQuite(pcm);  // the prompt window's level meter
    }
    pcmDataWorkWithPcm(pcm);
    if (lastPacket) {
        tail_.tailArrived();
    }
}

void KXAIUIWebApiAsrService::stopMicrophone() {
    if (audioQueueCapture_) {
        audioQueueCapture_->stopRecord();
    }
}

void KXAIUIWebApiAsrService::handleOpen() {
    KXLog("【webSocket】连接成功：%1", connectionNumber_);
    if (isEnd_ && !tail_.isWaiting()) {
        if (pcmData_.isEmpty()) {
            KXLog("---还没开始就结束了---");
            running_ = false;
            webSocket_->close();
            reportFinal(QString(), AsrResultTypeNone);
            return;
        }
        sendEndAndFinish();
        return;
    }
    attachAudioSource(true);
    flushPending();
}

void KXAIUIWebApiAsrService::flushPending() {
    if (pcmData_.isEmpty() || !webSocket_ || !webSocket_->isOpen()) {
        return;
    }
    if (webSocket_->sendBinary(pcmData_)) {
        pcmData_ = QByteArray();
    } else {
        KXLog("错误信息❌--%1", "the waiting audio could not be sent; it waits for the next connection");
    }
}

void KXAIUIWebApiAsrService::pcmDataWorkWithPcm(const QByteArray& chunk) {
    if (!isMainThread()) {
        later([this, chunk] { pcmDataWorkWithPcm(chunk); });
        return;
    }
    if (!running_) {
        return;  // a link's callback outlives the recognition; nothing to record or
                 // send
    }
    logChunk();
    KXAudioObjectManager::sharedManager()->writePcmData(chunk);
    flushPending();
    // A chunk that cannot go out now (connecting, rolling over, or the peer is closing) waits for the next
    // connection.
    if (!webSocket_ || !webSocket_->sendBinary(chunk)) {
        pcmData_.append(chunk);
    }
}

void KXAIUIWebApiAsrService::logChunk() {
    // One line per second at most: a chunk comes every 20 to 40 ms.
    ++chunksSinceLog_;
    const qint64 now = Seam<Scheduler>::get().monotonicMs();
    if (lastChunkLogMs_ < 0 || now - lastChunkLogMs_ >= kChunkLogIntervalMs) {
        KXLog("接收到音频数据 (%1)", chunksSinceLog_);
        chunksSinceLog_ = 0;
        lastChunkLogMs_ = now;
    }
}

void KXAIUIWebApiAsrService::handleText(const QString& message) {
    KXLog(" 接收消息: %1", message);
    if (!running_) {
        return;
    }
    const AiuiMessage decoded = decodeAiuiMessage(message);
    if (decoded.kind == AiuiMessage::Kind::ServiceError) {
        KXLog("解析出错: %1", message);
        serviceErrorCode_ = decoded.code;
        return;
    }
    if (decoded.kind != AiuiMessage::Kind::Result) {
        return;
    }
    KXLog(">>> %1", decoded.text);
    closesWithoutResult_ = 0;
    if (!decoded.isFinish) {
        reportPartial(decoded.text, decoded.type);
        return;
    }
    if (lastConnection_) {
        running_ = false;
        webSocket_->close();
        reportFinal(decoded.text, decoded.type);
        return;
    }
    // The last result of a connection that rolled over: the recognition goes on, so it is a partial text.
    rolledOver_ = true;
    webSocket_->close();
    reportPartial(decoded.text, decoded.type);
}

void KXAIUIWebApiAsrService::handleClose() {
    if (!running_) {
        return;
    }
    if (serviceErrorCode_ != 0) {
        fail(QString("The speech service refused the recognition (code %1).").arg(serviceErrorCode_));
        return;
    }
    if (lastConnection_) {
        KXLog("the AIUI connection ended without a final result");
        fail("The speech service ended without a final result.");
        return;
    }
    if (!rolledOver_ && ++closesWithoutResult_ > kMaxClosesWithoutResult) {
        KXLog("the AIUI service closed %1 connections in a row without a result", closesWithoutResult_);
        fail("The speech service keeps closing the connection.");
        return;
    }
    // The service or the limit timer closed it: go on over a new connection, after this callback returns.
    const quint64 recognition = recognition_;
    later([this, recognition] {
        if (recognition == recognition_) {
            reConnectWebSocket();
        }
    });
}

void KXAIUIWebApiAsrService::reConnectWebSocket() {
    if (!running_) {
        return;
    }
    if (isEnd_ && pcmData_.isEmpty()) {
        // Ended while rolling over, and the old connection delivered everything.
        running_ = false;
        reportFinal(QString(), AsrResultTypeNone);
        return;
    }
    requestWebSocket();
}

void KXAIUIWebApiAsrService::handleFailure(const QString& message) {
    KXLog(" 断开连接: error:%1", message);
    fail(QString("Could not reach the speech service: %1.").arg(message));
}

void KXAIUIWebApiAsrService::fail(const QString& message) {
    const bool wasRunning = running_;
    running_ = false;
    timer_.stop();
    stopMicrophone();
    pcmData_ = QByteArray();
    if (wasRunning) {
        // Reported after the current call returns, so that begin never reports into its caller.
        const quint64 recognition = recognition_;
        later([this, recognition, message] {
            if (recognition == recognition_) {
                reportError(message);
            }
        });
    }
}

}  // namespace sorvel
