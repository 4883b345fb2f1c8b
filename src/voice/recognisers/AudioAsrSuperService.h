#pragma once

#include "foundation/AsrEngineType.h"

#include <QString>
#include <QtGlobal>

#include <memory>

namespace sorvel {

// The kind of a text that a recogniser reports.
enum AsrResultType : qint64 {
    AsrResultTypeNone = 0,     // a plain text that changes nothing (the pipeline ignores it)
    AsrResultTypeReplace = 1,  // a partial text that replaces the previous partial text
    AsrResultTypeAppend = 2,   // a partial text that is appended to the text so far
    AsrResultTypeFinal = 3,    // the final report of the recognition
};

// What a recogniser reports to the voice pipeline. Every call is made on the main thread.
class AudioAsrSuperServiceDelegate {
  public:
    virtual ~AudioAsrSuperServiceDelegate() = default;

    // One text of the running recognition.
    // - type 1 or 2: a partial text, replacing the previous partial text or appended to the text so far.
    // - type 3: the final report. `text` carries the last words of the recognition (the service's last
    //   segment, or the whole final transcription of the on-device recogniser); `finalApply` says how they
    //   join the text shown so far: 1 replaces the previous partial text, 2 appends, 0 adds nothing. The
    //   pipeline applies them first and then acts on the whole text.
    // - type 0: a report without a meaning for the pipeline (e.g. a service message without a result).
    // `finalApply` is 0 for every type but 3.
    virtual void backAudioIdentificationText(const QString& text, AsrResultType type,
                                             AsrResultType finalApply) = 0;

    // The recognition failed (no connection, service refused it, unsupported language, no audio source...).
    // `message` is a short, user-readable explanation without credentials or addresses with secrets. After a
    // failure the recogniser reports nothing more for this recognition: there will be no final report.
    virtual void backAudioIdentificationError(const QString& message) = 0;
};

// Base of the three recognisers. The pipeline takes the recogniser of the speech language's engine type and,
// for every recognition, calls in this order on the main thread:
//   setByBluetooth(link of the press), setDelagate(pipeline), beginAsrRecognition(),
//   ... later, on the key's release ... endAsrRecognition().
// How a recogniser behaves:
// - beginAsrRecognition() starts a new recognition. It attaches the audio source that suits the connected
// mouse
//   itself (the Bluetooth link's or the USB receiver's pcmCallBack, or the microphone) and forgets anything
//   left over from an earlier recognition. A begin while an earlier recognition still runs ends that one
//   first (quietly: no reports of the old one reach the delegate after the new begin).
// - endAsrRecognition() says the audio has ended (the key came up). The final report may come later. It must
//   be harmless without a begin before it, and twice in a row: the pipeline calls it on every release, also
//   when the press never started a recognition.
// - Reports reach the delegate on the main thread only: a recogniser whose results arrive on another thread
//   hops to the main thread before reporting (runOnMainThread).
// - A successful recognition ends with exactly one final report (type 3). A failing one ends with one
//   backAudioIdentificationError and no final report. Partial texts (types 1 and 2) may come at any time
//   between begin and the final report.
// - Delays and timers go through the Scheduler seam, so that tests can run them on virtual time.
// - The pipeline clears the Bluetooth link's pcmCallBack when the final report arrives; a recogniser that
//   streams from the link must not depend on it staying set afterwards.
class AudioAsrSuperService {
  public:
    virtual ~AudioAsrSuperService() = default;

    // Starts recognising. The base does nothing.
    virtual void beginAsrRecognition() {}
    // The audio has ended. The base does nothing.
    virtual void endAsrRecognition() {}

    // The receiver of the texts; the recogniser keeps the pointer (it is not owned). nullptr: report nothing.
    void setDelagate(AudioAsrSuperServiceDelegate* delagate) { delagate_ = delagate; }
    AudioAsrSuperServiceDelegate* delagate() const { return delagate_; }

    // Whether the press that starts the next recognition came over Bluetooth; set before every begin.
    void setByBluetooth(bool byBluetooth) { byBluetooth_ = byBluetooth; }
    bool byBluetooth() const { return byBluetooth_; }

    // Expires when the recogniser is destroyed, so that a holder of the pointer can tell whether it may
    // still use it (the shared instances go in an order that nobody chooses when the program ends).
    std::weak_ptr<const void> lifetime() const { return lifetime_; }

  protected:
    AudioAsrSuperService() = default;

    // Helpers for subclasses; each does nothing when no delegate is set. Call them on the main thread.
    void reportPartial(const QString& text, AsrResultType type) {
        if (delagate_)
            delagate_->backAudioIdentificationText(text, type, AsrResultTypeNone);
    }
    void reportFinal(const QString& text, AsrResultType finalApply) {
        if (delagate_)
            delagate_->backAudioIdentificationText(text, AsrResultTypeFinal, finalApply);
    }
    void reportError(const QString& message) {
        if (delagate_)
            delagate_->backAudioIdentificationError(message);
    }

  private:
    AudioAsrSuperServiceDelegate* delagate_ = nullptr;
    bool byBluetooth_ = false;
    std::shared_ptr<const void> lifetime_ = std::make_shared<int>(0);
};

}  // namespace sorvel
