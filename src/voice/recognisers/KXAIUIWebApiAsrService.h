#pragma once

#include "platform/Scheduler.h"
#include "platform/SharedInstance.h"
#include "voice/recognisers/AudioAsrSuperService.h"
#include "voice/recognisers/BluetoothTailWait.h"
#include "voice/recognisers/WebSocketConnection.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QObject;

namespace sorvel {

class KXAudioQueueCapture;

// The recogniser of the AIUI service: streams the 16 kHz mono PCM of one recognition over a WebSocket and
// reports the recognised text. Between begin and end it takes the audio of the connected mouse (Bluetooth
// link, raw-audio USB receiver) or of the microphone, writes it into the recording file, and hands its level
// to the prompt window. A long recognition goes on over a chain of connections, each ended after 55 s.
//
// Everything runs on the main thread; audio delivered on another thread hops there first.
class KXAIUIWebApiAsrService : public AudioAsrSuperService {
  public:
    // Settings of services.ini: the service's base address ("wss://host", no path), the application id and
    // the API key (which only enters the checksum and is never sent).
    static constexpr const char* kBaseUrlKey = "aiui/base_url";
    static constexpr const char* kAppIdKey = "aiui/app_id";
    static constexpr const char* kApiKeyKey = "aiui/api_key";
    static constexpr const char* kPath = "/v1/aiui";
    static constexpr const char* kEndMarker = "--end--";
    static constexpr int kTicksPerConnection = 55;
    // Connections that the service may close in a row, each before any result, before the recognition fails.
    static constexpr int kMaxClosesWithoutResult = 3;

    static KXAIUIWebApiAsrService* sharedKXAIUIWebApiAsrService();
    ~KXAIUIWebApiAsrService() override;

    void beginAsrRecognition() override;
    void endAsrRecognition() override;

    // One chunk of PCM from the recognition's audio source (any thread).
    void pcmDataWorkWithPcm(const QByteArray& chunk);

    // The device identifier of a serial text: "-" removed, "0" put in front up to 32 characters.
    static QString getAuthId(const QString& sn);
    // Base64 of the pretty-printed parameter object.
    static QString buildParam(const QString& scene, const QString& authId, bool ptt);
    // The signed connection address. The query values are percent-encoded whole, so that "+" of the Base64
    // param is not read as a space.
    static QUrl buildConnectionUrl(const QString& baseUrl, const QString& appId, const QString& apiKey,
                                   const QString& curtime, const QString& param);

  private:
    friend class SharedInstance<KXAIUIWebApiAsrService>;
    KXAIUIWebApiAsrService();

    void requestWebSocket();
    void createTimer();
    void timeSource();
    void attachAudioSource(bool onOpen);
    void stopMicrophone();
    void flushPending();
    void sendEndAndFinish();
    void endStream();
    // Audio of the mouse, from the Bluetooth link or a raw-data receiver (the microphone capture meters its
    // own level).
    void onMouseAudio(const QByteArray& pcm, bool lastPacket);

    void handleOpen();
    void handleText(const QString& message);
    void handleClose();
    void handleFailure(const QString& message);
    void reConnectWebSocket();
    void fail(const QString& message);
    void finishRecognition();
    void logChunk();
    void later(std::function<void()> work);

    std::unique_ptr<WebSocketConnection> webSocket_;
    QByteArray pcmData_;           // audio that arrived while no connection was open
    Timer timer_;                  // the 55 s limit timer
    BluetoothTailWait tail_;       // holds the end marker until the mouse's last packet
    qint64 timeIndex_ = 0;         // ticks since the begin or the last rollover
    bool running_ = false;         // between begin and the final report or failure
    bool isEnd_ = true;            // the key is up: no further connections but one that
                                   // carries left-over audio
    bool lastConnection_ = false;  // the current connection carries the recognition's end marker
    bool rolledOver_ = false;      // the current connection was ended by the limit
                                   // timer or its last result
    qint64 serviceErrorCode_ = 0;  // an error message of the service on the current connection
    int closesWithoutResult_ = 0;  // connections the service closed in a row before any result
    quint64 recognition_ = 0;      // tells queued work of an earlier recognition apart
    int connectionNumber_ = 0;     // for log lines (the address itself is never logged)
    qint64 chunksSinceLog_ = 0;
    qint64 lastChunkLogMs_ = -1;
    std::unique_ptr<KXAudioQueueCapture> audioQueueCapture_;  // the microphone, when it is the source
    std::unique_ptr<QObject> context_;                        // receiver of queued work
};

}  // namespace sorvel
