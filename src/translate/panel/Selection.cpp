#include "translate/panel/Selection.h"

#include "platform/GlobalInput.h"
#include "platform/PrimarySelection.h"
#include "platform/Seam.h"
#include "translate/events/MMEventMonitor.h"

namespace sorvel {

namespace {

// Server times wrap around after about 49 days: `time` is at or after `reference` when it lies less than
// half the range ahead of it.
bool isAtOrAfter(quint32 time, quint32 reference) {
    return static_cast<qint32>(time - reference) >= 0;
}

}  // namespace

Selection::Selection() : lastRead_(std::make_shared<LastRead>()) {
    // The selection at start is the first one that later drags are compared with.
    Seam<PrimarySelection>::get().readText(
        [lastRead = lastRead_](const QString& text, quint32 ownerChangeTime) {
            lastRead->ownerChangeTime = ownerChangeTime;
            lastRead->text = text;
        });
    pressMonitor_ = MMEventMonitor::globalMonitorWithEvent(
        inputEventMask(InputEventType::LeftMouseDown),
        [this](const InputEvent& event) { pressTime_ = event.serverTime; });
    pressMonitor_->start();
}

Selection::~Selection() = default;

void Selection::getText(std::function<void(const QString& text)> completion) {
    // The time the selection changed hands is the one that comes with its text: a busy program may not have
    // handled the server's notice of the change yet when it asks, but has by the answer, which the server
    // sent after the notice.
    Seam<PrimarySelection>::get().readText(
        [lastRead = lastRead_, pressTime = pressTime_, completion = std::move(completion)](
            const QString& text, quint32 ownerChangeTime) {
            const bool changedHandsSincePress =
                ownerChangeTime != 0 && pressTime && isAtOrAfter(ownerChangeTime, *pressTime);
            const bool sameOwnerAsLastRead = ownerChangeTime == lastRead->ownerChangeTime;
            const bool isNew = changedHandsSincePress || (sameOwnerAsLastRead && text != lastRead->text);
            lastRead->ownerChangeTime = ownerChangeTime;
            lastRead->text = text;
            completion(isNew ? text : QString());
        });
}

}  // namespace sorvel
