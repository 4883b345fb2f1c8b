#pragma once

#include "platform/Scheduler.h"
#include "voice/recognisers/AudioAsrSuperService.h"

#include <QString>

#include <vector>

namespace sorvel::test {

// A recogniser that plays a script instead of listening. Each step is reported `delayMs` after the begin or
// the end that runs it (through the Scheduler seam, so on virtual time in tests); tests can also report by
// hand. It counts begins and ends and remembers the link flag of the latest begin.
class ScriptedAsrService : public AudioAsrSuperService {
  public:
    struct Step {
        qint64 delayMs = 0;
        QString text;
        AsrResultType type = AsrResultTypeNone;
        AsrResultType finalApply = AsrResultTypeNone;
        bool failure = false;  // report `text` as an error instead

        static Step partial(const QString& text, AsrResultType type, qint64 delayMs = 0) {
            return {delayMs, text, type, AsrResultTypeNone, false};
        }
        static Step finalReport(const QString& text, AsrResultType apply = AsrResultTypeAppend,
                                qint64 delayMs = 0) {
            return {delayMs, text, AsrResultTypeFinal, apply, false};
        }
        static Step error(const QString& message, qint64 delayMs = 0) {
            return {delayMs, message, AsrResultTypeNone, AsrResultTypeNone, true};
        }
    };

    ScriptedAsrService() = default;
    ~ScriptedAsrService() override;

    // Steps played at every begin / every end from now on.
    void setScriptOnBegin(std::vector<Step> steps) { onBegin_ = std::move(steps); }
    void setScriptOnEnd(std::vector<Step> steps) { onEnd_ = std::move(steps); }

    void beginAsrRecognition() override;
    void endAsrRecognition() override;

    // Reports at once, as a real recogniser would from its callbacks.
    void sendPartial(const QString& text, AsrResultType type) { reportPartial(text, type); }
    void sendFinal(const QString& text, AsrResultType apply = AsrResultTypeAppend) {
        reportFinal(text, apply);
    }
    void sendError(const QString& message) { reportError(message); }

    int beginCount() const { return beginCount_; }
    int endCount() const { return endCount_; }
    bool byBluetoothAtBegin() const { return byBluetoothAtBegin_; }

  private:
    void play(const std::vector<Step>& steps);

    std::vector<Step> onBegin_;
    std::vector<Step> onEnd_;
    std::vector<Scheduler::Handle> pending_;
    int beginCount_ = 0;
    int endCount_ = 0;
    bool byBluetoothAtBegin_ = false;
};

}  // namespace sorvel::test
