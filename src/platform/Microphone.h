#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace sorvel {

// One recording from the default audio input: 16 kHz, mono, signed 16-bit little-endian PCM.
class MicrophoneInput {
  public:
    using DataHandler = std::function<void(const QByteArray& pcm)>;

    virtual ~MicrophoneInput() = default;

    // Starts recording; `onData` receives the PCM in pieces of any size, on the main thread. False, with
    // errorString() saying why, when there is no input device or it cannot be opened.
    virtual bool start(DataHandler onData) = 0;
    // Hands what the device still holds to `onData`, then stops. Nothing arrives afterwards.
    virtual void stop() = 0;
    virtual QString errorString() const = 0;
};

// The default audio input of the machine.
class Microphone {
  public:
    virtual ~Microphone() = default;

    virtual bool hasInputDevice() const = 0;
    virtual std::unique_ptr<MicrophoneInput> createInput() = 0;
};

}  // namespace sorvel
