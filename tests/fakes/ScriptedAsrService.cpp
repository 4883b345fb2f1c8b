/*
 * Plays the begin and end scripts. A step whose delay is zero or negative is reported at once; any
 * other step is scheduled through the Scheduler seam. The returned handles are kept so that the
 * destructor can cancel reports still pending.
 */
#include "fakes/ScriptedAsrService.h"

#include "platform/Seam.h"

namespace sorvel::test {

ScriptedAsrService::~ScriptedAsrService() {
    // With no scheduler installed, nothing is cancelled.
    if (auto* scheduler = Seam<Scheduler>::tryGet()) {
        for (Scheduler::Handle handle : pending_)
            scheduler->cancel(handle);
    }
}

void ScriptedAsrService::beginAsrRecognition() {
    ++beginCount_;
    byBluetoothAtBegin_ = byBluetooth();
    play(onBegin_);
}

void ScriptedAsrService::endAsrRecognition() {
    ++endCount_;
    play(onEnd_);
}

void ScriptedAsrService::play(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        // The step is copied into the closure, so a delayed report keeps its text and type even if
        // the script is replaced before it fires.
        auto report = [this, step] {
            if (step.failure) {
                reportError(step.text);
            } else if (step.type == AsrResultTypeFinal) {
                reportFinal(step.text, step.finalApply);
            } else {
                reportPartial(step.text, step.type);
            }
        };
        if (step.delayMs <= 0) {
            report();
        } else {
            pending_.push_back(Seam<Scheduler>::get().after(step.delayMs, report));
        }
    }
}

}  // namespace sorvel::test
