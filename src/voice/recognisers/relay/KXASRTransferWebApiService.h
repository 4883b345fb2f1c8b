#pragma once

#include "platform/Scheduler.h"
#include "platform/SharedInstance.h"
#include "voice/recognisers/WebSocketConnection.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace sorvel {

class KXAudioQueueCapture;

// Streams one recognition through the maker's relay service over a WebSocket: an "INIT" message, the audio as
// "SPEECHING" messages (Base64 PCM), and "STOP"; the relay answers with partial (status 1002) and final
// (status 1003) texts. Results go to the callback given at begin, not to the voice pipeline; nothing in the
// program starts this recogniser.
//
// The relay's address is the services.ini setting "relay/base_url" ("ws://host" or "wss://host"; port 29945
// when none is given). Everything runs on the main thread.
class KXASRTransferWebApiService {
  public:
    // success, text, last, kind (2 partial, 3 final, 4 failure or close)
    using AudioResultBlock = std::function<void(bool success, const QString& text, bool last, int kind)>;

    static constexpr const char* kBaseUrlKey = "relay/base_url";
    static constexpr int kDefaultPort = 29945;
    static constexpr const char* kPath = "/ws/kxwo";
    static constexpr int kPartialStatus = 1002;
    static constexpr int kFinalStatus = 1003;
    static constexpr qint64 kAttachDelayMs = 500;

    static KXASRTransferWebApiService* sharedKXASRTransferWebApiService();
    ~KXASRTransferWebApiService();

    void beginAsrWithRecognitionLanguage(const QString& language, AudioResultBlock callback);
    void endAsr();
    void setByBluetooth(bool value) { byBluetooth_ = value; }

    // "0000000000000000" and the mouse's serial, in lower case.
    static QString deviceNumber(const QString& sn);
    // The relay address of a base address setting and a device number; invalid when the setting is not a
    // ws or wss address.
    static QUrl relayUrl(const QString& baseUrl, const QString& deviceNumber);
    // "XFAIUI" for recogniser code 5, "XFWEBAPI" for 2, otherwise "".
    static QString getEngines(qint64 recogniserCode);
    static QByteArray initMessage(const QString& engines, const QString& deviceNumber, qint64 recogniserCode);
    static QByteArray speechingMessage(const QString& engines, const QString& deviceNumber,
                                       const QByteArray& pcm);
    static QByteArray stopMessage(const QString& engines, const QString& deviceNumber);

  private:
    friend class SharedInstance<KXASRTransferWebApiService>;
    KXASRTransferWebApiService();

    void handleOpen();
    void handleText(const QString& message);
    void handleEnded(bool failed, const QString& reason);
    void attachSource();
    void sendChunk(const QByteArray& pcm);
    void stopSources();
    void report(bool success, const QString& text, bool last, int kind);

    std::unique_ptr<WebSocketConnection> webSocket_;
    AudioResultBlock audioResultBlock_;
    QString recognizationLanguage_;
    std::unique_ptr<KXAudioQueueCapture> audioQueueCapture_;
    bool byBluetooth_ = false;
    bool bluetoothAttached_ = false;
    bool isEnd_ = true;
    bool finished_ = true;  // the final text or an end was reported: nothing more is
    QString engines_;
    QString deviceNumber_;
    Timer attachTimer_;
};

}  // namespace sorvel
