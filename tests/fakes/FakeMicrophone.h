#pragma once

#include "platform/Microphone.h"

#include <QByteArray>

namespace sorvel::test {

// A microphone that the test feeds: `feed` delivers PCM to the running input, `pendingAtStop` is what the
// device still holds when it is stopped. Without a device, start fails as the real backend does.
class FakeMicrophone : public Microphone {
  public:
    explicit FakeMicrophone(bool hasDevice = true) : hasDevice_(hasDevice) {}

    bool hasInputDevice() const override { return hasDevice_; }
    std::unique_ptr<MicrophoneInput> createInput() override;

    // Delivers `pcm` to the running input (if any).
    void feed(const QByteArray& pcm);
    QByteArray pendingAtStop;
    int startCount = 0;
    int stopCount = 0;

  private:
    class Input;
    bool hasDevice_;
    Input* running_ = nullptr;
};

}  // namespace sorvel::test
