#pragma once

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QString>

#include <memory>

namespace sorvel {

template <class T>
class SharedInstance;

// The WAV recording that every recognition leaves in the Documents folder, named after its start time
// ("yyyyMMddHHmmss.wav", "yyyyMMddHHmmss_2.wav" for a second one within the same second; the newest
// RecordingFiles::kKeptRecordings are kept): 16 kHz mono 16-bit PCM behind a 44-byte header that is completed
// when the recording ends. Also the level meter for audio that does not come from the microphone capture.
class KXAudioObjectManager {
  public:
    static KXAudioObjectManager* sharedManager();

    // Opens a new, empty recording and deletes the oldest beyond those kept. Main thread.
    void beginRecord();
    // Appends PCM to the open recording; dropped when no recording is open. Any thread.
    void writePcmData(const QByteArray& pcm);
    // Completes the header of the open recording. A second call without a new beginRecord changes nothing.
    void endRecord();

    // The level of a chunk, also shown by the prompt window's volume bar; 0 for no chunk.
    static int isQuite(const QByteArray& chunk);

    QString createTime() const { return createTime_; }
    QString fileName() const { return fileName_; }
    QString filePath() const { return filePath_; }

  private:
    friend class SharedInstance<KXAudioObjectManager>;
    KXAudioObjectManager() = default;

    QString createTime_;
    QString fileName_;
    QString filePath_;
    mutable QMutex mutex_;  // writes come from audio threads
    std::unique_ptr<QFile> fileHandler_;
    bool recording_ = false;  // between beginRecord and endRecord
};

}  // namespace sorvel
