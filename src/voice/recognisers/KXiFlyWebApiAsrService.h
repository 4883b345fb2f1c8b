#pragma once

#include "voice/recognisers/AudioAsrSuperService.h"
#include "voice/recognisers/BluetoothTailWait.h"
#include "voice/recognisers/IFlyDictationProtocol.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace sorvel {

class KXAudioQueueCapture;
class WebSocketConnection;
template <class T>
class SharedInstance;

// Streams one recognition's audio to the streaming dictation service over a signed WebSocket and reports the
// texts it returns, in the chosen speech language. The audio source is attached at the begin: the Bluetooth
// link's PCM for a mouse connected over Bluetooth only, otherwise the microphone. What arrives while the
// connection opens waits and goes out first, so a short press or the first words are not lost. A failed
// connection is not retried.
//
// Frames: the first chunk goes out as the first frame (with the service options), later chunks as middle
// frames, and exactly one last frame ends the stream, after the audio of the chunk flagged as the last one.
// The address, signed with the API secret, carries the API key and is never logged.
class KXiFlyWebApiAsrService : public AudioAsrSuperService {
  public:
    static KXiFlyWebApiAsrService* sharedKXiFlyWebApiAsrService();
    ~KXiFlyWebApiAsrService() override;

    void beginAsrRecognition() override;
    void endAsrRecognition() override;

    // Settings keys of services.ini ("iflytek_iat/host" ...); the scheme defaults to wss.
    static IFlyDictationProtocol::Credentials credentialsFromSettings(QString* missingKey);

  private:
    friend class SharedInstance<KXiFlyWebApiAsrService>;
    KXiFlyWebApiAsrService();

    void requestWebSocket(const IFlyDictationProtocol::Credentials& credentials);
    void onOpen();
    void onText(const QString& message);
    void onEnded(const QString& why);
    void readPcmDataFromBLE();
    void readPcmDataFromUSB();
    void sendChunk(const QByteArray& pcm, bool isLast);
    void dropConnection();

    struct Chunk {
        QByteArray pcm;
        bool isLast = false;
    };

    std::unique_ptr<WebSocketConnection> webSocket_;
    std::unique_ptr<KXAudioQueueCapture> audioQueueCapture_;
    BluetoothTailWait tail_;  // holds the last frame until the mouse's last packet
    IFlyDictationProtocol::Credentials credentials_;
    QString recognizationLanguage_;
    bool isConnected_ = false;
    bool firstFrameSent_ = false;
    bool lastFrameSent_ = false;
    QList<Chunk> waiting_;   // audio that came before the connection opened
    bool finished_ = false;  // the final text or an error was reported for this recognition
};

}  // namespace sorvel
