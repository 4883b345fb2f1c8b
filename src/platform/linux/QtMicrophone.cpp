/*
 * Records the default audio input as 16 kHz mono 16-bit PCM through Qt Multimedia. createInput
 * makes a new QtMicrophoneInput for each recording. Its start opens a QAudioSource in pull mode
 * and hands every chunk the device reports as ready to the caller's handler. Its stop hands over
 * whatever is left before closing. When start fails, errorString tells why.
 */
#include "platform/linux/QtMicrophone.h"

#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>

namespace sorvel {
namespace {

class QtMicrophoneInput : public MicrophoneInput {
  public:
    // Destruction stops the recording, so the handler is not called after the object is gone.
    ~QtMicrophoneInput() override { stop(); }

    bool start(DataHandler onData) override {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) {
            error_ = QStringLiteral("no audio input device");
            return false;
        }
        QAudioFormat format;
        format.setSampleRate(16000);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        // No conversion is attempted: a device that cannot record this exact format is refused.
        if (!device.isFormatSupported(format)) {
            error_ =
                QStringLiteral("the audio input \"%1\" cannot record 16 kHz mono").arg(device.description());
            return false;
        }
        source_ = std::make_unique<QAudioSource>(device, format);
        // In pull mode Qt returns the device that the recorded bytes are read from; null means the
        // input could not be opened.
        io_ = source_->start();
        if (!io_) {
            error_ = QStringLiteral("the audio input \"%1\" cannot be opened").arg(device.description());
            source_.reset();
            return false;
        }
        onData_ = std::move(onData);
        // io_ is the connection's context, so the connection ends when the device is destroyed
        // along with the source.
        QObject::connect(io_, &QIODevice::readyRead, io_, [this] { deliverAvailable(); });
        return true;
    }

    void stop() override {
        if (!source_) {
            return;
        }
        // Bytes still buffered are handed over before the source stops, so the tail of the
        // recording is not lost.
        deliverAvailable();
        source_->stop();
        source_.reset();
        // io_ is a QPointer, so it also becomes null by itself if Qt deletes the device first.
        io_ = nullptr;
        onData_ = nullptr;
    }

    QString errorString() const override { return error_; }

  private:
    void deliverAvailable() {
        // Guards calls that come after stop or before a successful start.
        if (!io_ || !onData_) {
            return;
        }
        const QByteArray data = io_->readAll();
        if (!data.isEmpty()) {
            onData_(data);
        }
    }

    std::unique_ptr<QAudioSource> source_;
    QPointer<QIODevice> io_;
    DataHandler onData_;
    QString error_;
};

}  // namespace

bool QtMicrophone::hasInputDevice() const {
    return !QMediaDevices::defaultAudioInput().isNull();
}

std::unique_ptr<MicrophoneInput> QtMicrophone::createInput() {
    return std::make_unique<QtMicrophoneInput>();
}

}  // namespace sorvel
