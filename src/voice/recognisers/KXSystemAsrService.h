#pragma once

#include "voice/recognisers/AudioAsrSuperService.h"

#include <QString>

#include <memory>

namespace sorvel {

class KXAudioQueueCapture;
template <class T>
class SharedInstance;

// Recognises speech on this computer (the on-device recogniser seam) for the speech languages after the
// service-backed ones. The audio comes from the microphone, or, for the USB receiver that passes raw audio
// (device type 6), from the receiver. Each report carries the whole transcription so far, so partial texts
// replace the previous one and the final text replaces the last partial text.
class KXSystemAsrService : public AudioAsrSuperService {
  public:
    static KXSystemAsrService* sharedKXSystemAsrService();
    ~KXSystemAsrService() override;

    void beginAsrRecognition() override;
    void endAsrRecognition() override;

    QString localeIdentifier() const { return localeIdentifier_; }

  private:
    friend class SharedInstance<KXSystemAsrService>;
    KXSystemAsrService();

    void readAudioStreamFromMicphone();
    void fromRowdata();
    void stopCapture();

    QString localeIdentifier_;
    std::unique_ptr<KXAudioQueueCapture> capture_;
    bool running_ = false;  // between begin and the final text or an error
};

}  // namespace sorvel
