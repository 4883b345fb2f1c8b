#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace sorvel {

// Speech recognition on this computer, without a network service. One recognition at a time: audio goes in as
// 16 kHz mono signed 16-bit little-endian PCM, and the whole transcription so far comes back as it changes,
// then once more as the final text after the audio has ended.
class OnDeviceSpeechRecognizer {
  public:
    struct Handler {
        // The whole transcription so far; `isFinal` on the last report of a recognition.
        std::function<void(const QString& text, bool isFinal)> onResult;
        // The recognition cannot run or failed; nothing more is reported for it.
        std::function<void(const QString& message)> onError;
    };

    virtual ~OnDeviceSpeechRecognizer() = default;

    // Whether a model for the language code ("en-US") exists.
    virtual bool supportsLocale(const QString& locale) const = 0;
    // Starts a recognition for the language code; an earlier one is dropped without further reports.
    // Reports reach the handler on the main thread.
    virtual void start(const QString& locale, Handler handler) = 0;
    // Callable from any thread.
    virtual void appendAudio(const QByteArray& pcm) = 0;
    // The audio has ended: the final text follows.
    virtual void endAudio() = 0;
    // Drops the running recognition without further reports.
    virtual void cancel() = 0;
};

}  // namespace sorvel
