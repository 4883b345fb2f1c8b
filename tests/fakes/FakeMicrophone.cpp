/*
 * Hands out MicrophoneInput objects that share one owner. At most one input is running at a time,
 * tracked by the owner's running_ pointer, and feed delivers PCM only to that input. start fails
 * without a device. stop flushes pendingAtStop to the data handler before the input stops running.
 * Destroying the running input clears the pointer, so feed cannot reach a deleted input.
 */
#include "fakes/FakeMicrophone.h"

namespace sorvel::test {

class FakeMicrophone::Input : public MicrophoneInput {
  public:
    explicit Input(FakeMicrophone& owner) : owner_(owner) {}
    ~Input() override {
        if (owner_.running_ == this) {
            owner_.running_ = nullptr;
        }
    }

    bool start(DataHandler onData) override {
        if (!owner_.hasDevice_) {
            return false;
        }
        onData_ = std::move(onData);
        // A later start on another input takes over, and the former input's stop then does
        // nothing.
        owner_.running_ = this;
        ++owner_.startCount;
        return true;
    }

    void stop() override {
        if (owner_.running_ != this) {
            return;
        }
        ++owner_.stopCount;
        // Delivered while this input is still running, so the handler sees the held audio before
        // stop returns. The buffer is emptied so that the next stop does not deliver it again.
        if (!owner_.pendingAtStop.isEmpty()) {
            deliver(owner_.pendingAtStop);
            owner_.pendingAtStop.clear();
        }
        owner_.running_ = nullptr;
    }

    QString errorString() const override {
        return owner_.hasDevice_ ? QString() : QStringLiteral("no audio input device");
    }

    void deliver(const QByteArray& pcm) {
        if (onData_) {
            onData_(pcm);
        }
    }

  private:
    FakeMicrophone& owner_;
    DataHandler onData_;
};

std::unique_ptr<MicrophoneInput> FakeMicrophone::createInput() {
    return std::make_unique<Input>(*this);
}

void FakeMicrophone::feed(const QByteArray& pcm) {
    if (running_) {
        running_->deliver(pcm);
    }
}

}  // namespace sorvel::test
