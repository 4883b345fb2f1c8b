#pragma once

#include "platform/Microphone.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace sorvel {

// Records the default audio input for the streaming recognisers: 16 kHz mono signed 16-bit PCM handed on in
// chunks of exactly 1280 bytes (40 ms), each also driving the prompt window's level meter. A recogniser makes
// one capture per recognition, starts it and stops it; a stopped capture is not started again. The callback
// runs on the main thread.
class KXAudioQueueCapture {
  public:
    static constexpr int kBufferBytes = 1280;  // 640 frames, 40 ms at 16 kHz
    using Block = std::function<void(const QByteArray& chunk)>;

    KXAudioQueueCapture();
    ~KXAudioQueueCapture();
    KXAudioQueueCapture(const KXAudioQueueCapture&) = delete;
    KXAudioQueueCapture& operator=(const KXAudioQueueCapture&) = delete;

    // Starts recording into `block`. False when there is no input device or it cannot be opened: that is
    // logged, errorString() says why, and no chunk will arrive.
    bool startRecordWithBlock(Block block);
    // Stops at once. Of what the device still held, only the first chunk (padded with zero bytes to 1280)
    // reaches the block.
    void stopRecord();

    bool isRecording() const { return isRecording_; }
    QString errorString() const { return error_; }

    // The level of a chunk, also shown by the prompt window's volume bar.
    static int isQuite(const QByteArray& chunk);

  private:
    void onData(const QByteArray& pcm);
    void processAudioBuffer(QByteArray chunk);

    std::unique_ptr<MicrophoneInput> input_;
    Block block_;
    QByteArray pending_;  // bytes of the buffer being filled
    bool isRecording_ = false;
    bool stopped_ = false;
    int chunksAfterStop_ = 0;
    QString error_;
};

}  // namespace sorvel
