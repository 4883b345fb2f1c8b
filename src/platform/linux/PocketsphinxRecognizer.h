#pragma once

#include "platform/OnDeviceSpeechRecognizer.h"

#include <QSet>
#include <QThread>

#include <atomic>
#include <memory>

namespace sorvel {

// On-device recognition with pocketsphinx and Debian's US English model. Decoding runs on a worker thread of
// its own; the decoder is loaded once, on the first recognition, since loading the language model takes a
// moment. The US English model serves every English code ("en-IN" too, logged once per code); other languages
// are refused with an error.
class PocketsphinxRecognizer : public OnDeviceSpeechRecognizer {
  public:
    explicit PocketsphinxRecognizer(QString modelDir = defaultModelDir());
    ~PocketsphinxRecognizer() override;

    bool supportsLocale(const QString& locale) const override;
    void start(const QString& locale, Handler handler) override;
    void appendAudio(const QByteArray& pcm) override;
    void endAudio() override;
    void cancel() override;

    static QString defaultModelDir();

  private:
    class Decoder;
    void onWorker(std::function<void()> work);
    void report(quint64 generation, std::function<void(const Handler&)> call);

    QString modelDir_;
    QThread worker_;
    QObject* workerContext_ = nullptr;  // lives on the worker thread; queued work runs there
    std::shared_ptr<Decoder> decoder_;  // touched only on the worker thread
    std::atomic<quint64> generation_{0};
    Handler handler_;                   // main thread only
    QSet<QString> substitutedLocales_;  // main thread only
};

}  // namespace sorvel
