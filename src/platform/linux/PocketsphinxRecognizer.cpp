/*
 * Runs pocketsphinx on a dedicated worker thread. start, appendAudio, endAudio and cancel each
 * queue a task on workerContext_, so tasks run in call order, and tasks post results back through
 * report. generation_ is raised by start, cancel and destruction, and every task and report
 * carries the value current when it was queued. Anything from an older value is ignored, both on
 * the worker (against decoder->generation) and on the main thread. The model is loaded by the
 * first start and kept for later ones.
 */
#include "platform/linux/PocketsphinxRecognizer.h"

#include "platform/Log.h"
#include "platform/MainThread.h"

#include <QFileInfo>

#include <pocketsphinx.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/feat.h>

#include <vector>

namespace sorvel {
namespace {
// A partial text is worked out after every quarter second of audio: often enough to follow the speaker,
// rarely enough to keep the decoder's search cheap.
constexpr qint64 kSamplesBetweenPartials = 4000;
}  // namespace

// The pocketsphinx decoder and the state of the running utterance; used on the worker thread only.
class PocketsphinxRecognizer::Decoder {
  public:
    ~Decoder() {
        if (decoder) {
            ps_free(decoder);
        }
        if (config) {
            cmd_ln_free_r(config);
        }
    }

    // Returns true at once when a decoder exists. After a successful load, the live cepstral means
    // are copied into initialMeans, the reference that startUtterance restores.
    bool load(const QString& modelDir, QString* error) {
        if (decoder) {
            return true;
        }
        const QByteArray hmm = QString(modelDir + "/en-us").toLocal8Bit();
        const QByteArray lm = QString(modelDir + "/en-us.lm.bin").toLocal8Bit();
        const QByteArray dict = QString(modelDir + "/cmudict-en-us.dict").toLocal8Bit();
        if (!QFileInfo::exists(hmm) || !QFileInfo::exists(lm) || !QFileInfo::exists(dict)) {
            // The folder goes to the log only: the message is shown in a small toast.
            KXLog("the US English speech model is not installed in %1", modelDir);
            *error = "The US English speech model is not installed (package pocketsphinx-en-us)";
            return false;
        }
        config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(),
                             "-dict", dict.constData(), "-logfn", "/dev/null", nullptr);
        decoder = config ? ps_init(config) : nullptr;
        if (!decoder) {
            *error = "the on-device speech model could not be loaded";
            return false;
        }
        cmn_t* normalisation = ps_get_feat(decoder)->cmn_struct;
        initialMeans.resize(static_cast<size_t>(normalisation->veclen));
        cmn_live_get(normalisation, initialMeans.data());
        return true;
    }

    // Starts an utterance from the state the model was loaded in. The decoder otherwise carries its running
    // cepstral means and noise estimate from one utterance into the next, which skews the next recognition
    // of the same words.
    void startUtterance() {
        if (inUtterance) {
            ps_end_utt(decoder);
        }
        ps_start_stream(decoder);
        cmn_live_set(ps_get_feat(decoder)->cmn_struct, initialMeans.data());
        // inUtterance is true only when ps_start_utt succeeded, so appendAudio and endAudio ignore
        // audio for an utterance that did not start.
        inUtterance = ps_start_utt(decoder) == 0;
    }

    QString hypothesis() {
        int32 score = 0;
        // The score is not used; no hypothesis yields an empty text.
        const char* text = ps_get_hyp(decoder, &score);
        return text ? QString::fromUtf8(text).trimmed() : QString();
    }

    ps_decoder_t* decoder = nullptr;
    cmd_ln_t* config = nullptr;
    std::vector<mfcc_t> initialMeans;
    quint64 generation = 0;
    bool inUtterance = false;
    qint64 samplesSincePartial = 0;
    QString lastPartial;
};

PocketsphinxRecognizer::PocketsphinxRecognizer(QString modelDir)
    : modelDir_(std::move(modelDir)), decoder_(std::make_shared<Decoder>()) {
    worker_.setObjectName("pocketsphinx");
    // The context has no parent so it can move to the worker thread. Queued calls to it run there,
    // and it is handed to deleteLater when the thread finishes.
    workerContext_ = new QObject;
    workerContext_->moveToThread(&worker_);
    QObject::connect(&worker_, &QThread::finished, workerContext_, &QObject::deleteLater);
    worker_.start();
}

PocketsphinxRecognizer::~PocketsphinxRecognizer() {
    // Raising the generation first means reports still queued for the main thread no longer match.
    ++generation_;
    worker_.quit();
    worker_.wait();
}

QString PocketsphinxRecognizer::defaultModelDir() {
    return "/usr/share/pocketsphinx/model/en-us";
}

namespace {
QString normalisedCode(const QString& locale) {
    QString code = locale.toLower();
    code.replace('_', '-');
    return code;
}
}  // namespace

bool PocketsphinxRecognizer::supportsLocale(const QString& locale) const {
    // The US English model serves every English: "en", "en-US", "en-IN", "en-CN", ...
    const QString code = normalisedCode(locale);
    // Only "en" alone or "en-" followed by more matches, so "eng" is refused.
    return code == "en" || code.startsWith("en-");
}

void PocketsphinxRecognizer::onWorker(std::function<void()> work) {
    // Queued so the work runs in the worker's event loop, one task after another in posting order.
    QMetaObject::invokeMethod(workerContext_, std::move(work), Qt::QueuedConnection);
}

void PocketsphinxRecognizer::report(quint64 generation, std::function<void(const Handler&)> call) {
    runOnMainThread([this, generation, call = std::move(call)] {
        // Checked on the main thread at delivery, so a result computed before a cancel or a newer
        // start is dropped. The handler passed is the one current at delivery.
        if (generation == generation_.load()) {
            call(handler_);
        }
    });
}

void PocketsphinxRecognizer::start(const QString& locale, Handler handler) {
    // The generation is raised before the handler is replaced, so the previous session's reports
    // no longer match.
    const quint64 generation = ++generation_;
    handler_ = std::move(handler);
    if (!supportsLocale(locale)) {
        KXLog("no on-device speech model for the language %1; only en-US is installed", locale);
        const QString message = QString("No on-device speech model for %1").arg(locale);
        // Even the refusal goes through report, so onError arrives later from the event loop,
        // never inside start.
        report(generation, [message](const Handler& h) {
            if (h.onError)
                h.onError(message);
        });
        return;
    }
    // Each locale other than en-US, such as "en_GB" (normalised "en-gb"), is logged once per
    // recogniser.
    if (normalisedCode(locale) != "en-us" && !substitutedLocales_.contains(locale)) {
        substitutedLocales_.insert(locale);
        KXLog("the US English speech model recognises %1", locale);
    }
    onWorker([this, generation, decoder = decoder_] {
        QString error;
        if (!decoder->load(modelDir_, &error)) {
            KXLog("on-device recognition cannot start: %1", error);
            report(generation, [error](const Handler& h) {
                if (h.onError)
                    h.onError(error);
            });
            return;
        }
        decoder->startUtterance();
        // Ties the worker's utterance to this start; audio queued under another generation is
        // ignored.
        decoder->generation = generation;
        decoder->samplesSincePartial = 0;
        decoder->lastPartial.clear();
    });
}

void PocketsphinxRecognizer::appendAudio(const QByteArray& pcm) {
    const quint64 generation = generation_.load();
    onWorker([this, generation, pcm, decoder = decoder_] {
        if (!decoder->inUtterance || decoder->generation != generation) {
            return;
        }
        // Two bytes per sample, as for 16-bit PCM: 3200 bytes are 1600 samples, and an odd last
        // byte is not passed.
        const auto samples = static_cast<size_t>(pcm.size() / 2);
        ps_process_raw(decoder->decoder, reinterpret_cast<const int16*>(pcm.constData()), samples, FALSE,
                       FALSE);
        decoder->samplesSincePartial += static_cast<qint64>(samples);
        // Example: chunks of 1600 samples give counts of 1600, 3200, then 4800, which reaches 4000
        // and produces a partial. The count then restarts at 0, not at the 800 over.
        if (decoder->samplesSincePartial < kSamplesBetweenPartials) {
            return;
        }
        decoder->samplesSincePartial = 0;
        const QString text = decoder->hypothesis();
        // A partial is reported only when it is non-empty and differs from the last one.
        if (!text.isEmpty() && text != decoder->lastPartial) {
            decoder->lastPartial = text;
            report(generation, [text](const Handler& h) {
                if (h.onResult)
                    h.onResult(text, false);
            });
        }
    });
}

void PocketsphinxRecognizer::endAudio() {
    const quint64 generation = generation_.load();
    onWorker([this, generation, decoder = decoder_] {
        if (!decoder->inUtterance || decoder->generation != generation) {
            return;
        }
        ps_end_utt(decoder->decoder);
        decoder->inUtterance = false;
        const QString text = decoder->hypothesis();
        // The final result is reported even when its text is empty.
        report(generation, [text](const Handler& h) {
            if (h.onResult)
                h.onResult(text, true);
        });
    });
}

void PocketsphinxRecognizer::cancel() {
    ++generation_;
    // The handler is dropped at once on the calling thread; the worker task only ends a running
    // utterance and reports nothing.
    handler_ = {};
    onWorker([decoder = decoder_] {
        if (decoder->inUtterance) {
            ps_end_utt(decoder->decoder);
            decoder->inUtterance = false;
        }
    });
}

}  // namespace sorvel
