#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace sorvel::test {

// A private PulseAudio server for tests, with its own runtime, state and configuration folders, whose default
// microphone is a pipe: whatever the test writes with `play` is what a recording hears. The process's
// PULSE_SERVER points at it while it lives. Nothing of the machine's own sound set-up is used.
class PrivatePulseAudio {
  public:
    PrivatePulseAudio();
    ~PrivatePulseAudio();
    PrivatePulseAudio(const PrivatePulseAudio&) = delete;
    PrivatePulseAudio& operator=(const PrivatePulseAudio&) = delete;

    bool isRunning() const { return running_; }
    QString error() const { return error_; }

    // Writes 16 kHz mono s16le PCM into the microphone (from another thread: the pipe may block).
    void play(const QByteArray& pcm);
    // Number of recording streams connected to the server.
    int recordingStreamCount() const;

    // Makes the process see no sound server at all.
    static void pointAtNoServer(const QString& folder);

  private:
    QTemporaryDir dir_;
    QProcess server_;
    bool running_ = false;
    QString error_;
};

}  // namespace sorvel::test
