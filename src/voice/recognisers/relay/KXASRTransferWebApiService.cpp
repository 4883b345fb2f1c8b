/*
 * Relays one recognition to a relay server over a WebSocket as JSON messages: INIT once the
 * connection opens, SPEECHING with base64 audio for each chunk, and STOP at the end, each carrying
 * the action, the engine name and the device number. beginAsrWithRecognitionLanguage builds the
 * address from the relay/base_url setting and the mouse's serial number. handleOpen sends INIT and
 * attaches the audio source after a delay, and endAsr sends STOP and keeps reading. handleText
 * turns the relay's status replies into partial and final reports, and report stops everything
 * after the first last report.
 */
#include "voice/recognisers/relay/KXASRTransferWebApiService.h"

#include "device/BluetoothManager.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "foundation/StringCoding.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/Log.h"
#include "platform/ServiceSettings.h"
#include "voice/audio/KXAudioObjectManager.h"
#include "voice/audio/KXAudioQueueCapture.h"

#include <QJsonDocument>
#include <QUrlQuery>

namespace sorvel {

namespace {

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Every message carries these three fields; INIT and SPEECHING add a param object.
QJsonObject envelope(const char* action, const QString& engines, const QString& deviceNumber) {
    return {{QStringLiteral("action"), QString::fromLatin1(action)},
            {QStringLiteral("engines"), engines},
            {QStringLiteral("deviceSn"), deviceNumber}};
}

}  // namespace

KXASRTransferWebApiService* KXASRTransferWebApiService::sharedKXASRTransferWebApiService() {
    return &SharedInstance<KXASRTransferWebApiService>::get();
}

KXASRTransferWebApiService::KXASRTransferWebApiService() = default;

// The microphone and the Bluetooth callback are released here because their lambdas capture this.
KXASRTransferWebApiService::~KXASRTransferWebApiService() {
    stopSources();
}

QString KXASRTransferWebApiService::deviceNumber(const QString& sn) {
    // Example: serial "AB12" gives "0000000000000000ab12"; an empty serial gives sixteen zeros.
    return (QStringLiteral("0000000000000000") + sn).toLower();
}

QUrl KXASRTransferWebApiService::relayUrl(const QString& baseUrl, const QString& deviceNumber) {
    // A value without a scheme is taken as a ws address. Anything with no host or a scheme other
    // than ws or wss gives an empty QUrl, which the caller treats as not configured.
    QUrl url(baseUrl.contains(QStringLiteral("://")) ? baseUrl : QStringLiteral("ws://") + baseUrl);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("ws") && url.scheme() != QLatin1String("wss"))) {
        return {};
    }
    // Only an address without a port gets kDefaultPort; any path in the setting is replaced by
    // kPath and any query by the single deviceSn item.
    if (url.port() < 0) {
        url.setPort(kDefaultPort);
    }
    url.setPath(QString::fromLatin1(kPath));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("deviceSn"),
                       QString::fromLatin1(QUrl::toPercentEncoding(deviceNumber)));
    url.setQuery(query);
    return url;
}

QString KXASRTransferWebApiService::getEngines(qint64 recogniserCode) {
    // Only codes 5 and 2 name an engine; any other code leaves the engines field empty.
    if (recogniserCode == 5) {
        return QStringLiteral("XFAIUI");
    }
    if (recogniserCode == 2) {
        return QStringLiteral("XFWEBAPI");
    }
    return {};
}

QByteArray KXASRTransferWebApiService::initMessage(const QString& engines, const QString& deviceNumber,
                                                   qint64 recogniserCode) {
    QJsonObject param{{QStringLiteral("authId"), deviceNumber},
                      {QStringLiteral("ptt"), QStringLiteral("1")},
                      {QStringLiteral("dwa"), QStringLiteral("wpgs")}};
    // Only code 2 adds the fixed language fields; other codes send just authId, ptt and dwa.
    if (recogniserCode == 2) {
        param.insert(QStringLiteral("language"), QStringLiteral("zh_cn"));
        param.insert(QStringLiteral("rlang"), QStringLiteral("zh-hk"));
        param.insert(QStringLiteral("accent"), QStringLiteral("mandarin"));
    }
    QJsonObject message = envelope("INIT", engines, deviceNumber);
    message.insert(QStringLiteral("param"), param);
    return compact(message);
}

QByteArray KXASRTransferWebApiService::speechingMessage(const QString& engines, const QString& deviceNumber,
                                                        const QByteArray& pcm) {
    QJsonObject param;
    // An empty chunk sends an empty param with no audio key.
    if (!pcm.isEmpty()) {
        param.insert(QStringLiteral("audio"), QString::fromLatin1(pcm.toBase64()));
    }
    QJsonObject message = envelope("SPEECHING", engines, deviceNumber);
    message.insert(QStringLiteral("param"), param);
    return compact(message);
}

QByteArray KXASRTransferWebApiService::stopMessage(const QString& engines, const QString& deviceNumber) {
    return compact(envelope("STOP", engines, deviceNumber));
}

void KXASRTransferWebApiService::beginAsrWithRecognitionLanguage(const QString& language,
                                                                 AudioResultBlock callback) {
    // A begin while a recognition runs replaces it quietly.
    stopSources();
    // The sources and the old connection are dropped before the flags reset, so nothing from the
    // previous recognition reaches the new callback.
    attachTimer_.stop();
    webSocket_.reset();
    isEnd_ = false;
    finished_ = false;
    recognizationLanguage_ = language;
    audioResultBlock_ = std::move(callback);

    const qint64 code = LanguageManger::sharedLanguageManger()->getASRLanguageType();
    engines_ = getEngines(code);
    // Computed once per begin, and used both in the address and in every message.
    deviceNumber_ = deviceNumber(KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->sn());
    const QString baseUrl = ServiceSettings::shared().value(QString::fromLatin1(kBaseUrlKey));
    const QUrl url = relayUrl(baseUrl, deviceNumber_);
    // An unusable address is reported as a failure at once and no connection is opened, so a later
    // endAsr finds no socket.
    if (!url.isValid()) {
        KXLog(baseUrl.isEmpty() ? QStringLiteral("the relay recogniser has no relay/base_url setting")
                                : QStringLiteral("relay/base_url is not a ws or wss address"));
        report(false,
               XRLLocalizedString::xrlAppLocalizedString(QStringLiteral("识别失败")) + QStringLiteral("(-1)"),
               true, 4);
        return;
    }

    WebSocketConnection::Handlers handlers;
    handlers.onOpen = [this] { handleOpen(); };
    handlers.onText = [this](const QString& message) { handleText(message); };
    // Binary replies are read as UTF-8 and parsed like text replies.
    handlers.onBinary = [this](const QByteArray& message) { handleText(QString::fromUtf8(message)); };
    // A close after the connection opened ends the recognition without error text; it reaches the
    // callback only if no final text came first.
    handlers.onClose = [this](int, const QString&, bool) { handleEnded(false, {}); };
    handlers.onFailure = [this](const QString& message) { handleEnded(true, message); };
    webSocket_ = std::make_unique<WebSocketConnection>(std::move(handlers));
    webSocket_->open(url);
}

void KXASRTransferWebApiService::handleOpen() {
    KXLog("【webSocket】连接成功：%1", recognizationLanguage_);
    const QByteArray init =
        initMessage(engines_, deviceNumber_, LanguageManger::sharedLanguageManger()->getASRLanguageType());
    KXLog("sendConfig>>>%1", QString::fromUtf8(init));
    webSocket_->sendBinary(init);
    // The source is attached kAttachDelayMs after INIT, not together with it.
    attachTimer_.start(kAttachDelayMs, [this] { attachSource(); });
}

void KXASRTransferWebApiService::attachSource() {
    // isEnd_ is set by endAsr and finished_ by a last report; either one means nothing should
    // listen any more.
    if (isEnd_ || finished_) {
        // The key came up before the source was due: nothing is left listening.
        return;
    }
    if (byBluetooth_) {
        // Recorded so that stopSources clears the Bluetooth callback later.
        bluetoothAttached_ = true;
        BluetoothManager::sharedBluetoothManager()->blePcmAudioCallBack([this](const QByteArray& pcm, bool) {
            KXAudioObjectManager::isQuite(pcm);
            sendChunk(pcm);
        });
        return;
    }
    audioQueueCapture_ = std::make_unique<KXAudioQueueCapture>();
    // A missing microphone is only logged; the connection stays open and endAsr still sends STOP.
    if (!audioQueueCapture_->startRecordWithBlock([this](const QByteArray& chunk) { sendChunk(chunk); })) {
        KXLog("the relay recogniser has no microphone: %1", audioQueueCapture_->errorString());
    }
}

void KXASRTransferWebApiService::sendChunk(const QByteArray& pcm) {
    // sendBinary is false unless the connection is open, so chunks sent before the open or after
    // finishSending are dropped and logged.
    if (!webSocket_ || !webSocket_->sendBinary(speechingMessage(engines_, deviceNumber_, pcm))) {
        KXLog("error==%1", QStringLiteral("the relay connection is not open"));
    }
}

void KXASRTransferWebApiService::endAsr() {
    isEnd_ = true;
    attachTimer_.stop();
    // The sources stop before STOP, so no SPEECHING message follows it.
    stopSources();
    // Nothing is sent after a final text, after the connection has ended, or when none was opened.
    if (!webSocket_ || finished_) {
        return;
    }
    webSocket_->sendBinary(stopMessage(engines_, deviceNumber_));
    // The final text comes after STOP: keep reading until it arrives or the relay closes.
    webSocket_->finishSending();
}

void KXASRTransferWebApiService::handleText(const QString& message) {
    KXLog(" 接收消息: %1", message);
    const QVariantMap result = dictionaryWithJsonString(message).toMap();
    bool isNumber = false;
    // Replies without a numeric status are ignored.
    const int status = result.value(QStringLiteral("status")).toInt(&isNumber);
    if (!isNumber) {
        return;
    }
    const QString text = result.value(QStringLiteral("recognizeText")).toString();
    if (status == kPartialStatus) {
        // Partial texts are passed through puncMapByPuncStr; the final text is sent as received,
        // and an empty final becomes a single space.
        report(true, puncMapByPuncStr(text), false, 2);
    } else if (status == kFinalStatus) {
        report(true, text.isEmpty() ? QStringLiteral(" ") : text, true, 3);
        stopSources();
        // The onClose that follows this close reaches handleEnded, whose report is dropped because
        // finished_ is already set.
        webSocket_->close();
    }
}

void KXASRTransferWebApiService::handleEnded(bool failed, const QString& reason) {
    // Both the close and the failure of the connection stop the sources and any pending attach.
    stopSources();
    attachTimer_.stop();
    if (failed) {
        KXLog(" 断开连接: error:%1", reason);
        report(false,
               XRLLocalizedString::xrlAppLocalizedString(QStringLiteral("识别失败")) + QStringLiteral("(-1)"),
               true, 4);
    } else {
        // A close with no final text before it ends the recognition as unsuccessful with empty
        // text.
        report(false, QString(), true, 4);
    }
}

void KXASRTransferWebApiService::stopSources() {
    if (audioQueueCapture_) {
        audioQueueCapture_->stopRecord();
        audioQueueCapture_.reset();
    }
    if (bluetoothAttached_) {
        bluetoothAttached_ = false;
        BluetoothManager::sharedBluetoothManager()->setPcmCallBack({});
    }
}

void KXASRTransferWebApiService::report(bool success, const QString& text, bool last, int kind) {
    // After the final text or the end of the connection nothing more is reported for this recognition.
    if (finished_) {
        return;
    }
    // Only a last report sets finished_. Example: a partial (last false) reaches the callback; the
    // final (last true) reaches it and sets finished_; the report from handleEnded that follows is
    // dropped.
    finished_ = last;
    if (audioResultBlock_) {
        audioResultBlock_(success, text, last, kind);
    }
}

}  // namespace sorvel
