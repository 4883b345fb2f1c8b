#include "translate/panel/Selection.h"

#include "platform/GlobalInput.h"
#include "platform/PrimarySelection.h"
#include "platform/Seam.h"
#include "translate/events/MMEventMonitor.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace sorvel {

Selection::Selection() : changeCountAtPress_(Seam<PrimarySelection>::get().changeCount()) {
    pressMonitor_ = MMEventMonitor::globalMonitorWithEvent(
        inputEventMask(InputEventType::LeftMouseDown),
        [this](const InputEvent&) { changeCountAtPress_ = Seam<PrimarySelection>::get().changeCount(); });
    pressMonitor_->start();
}

Selection::~Selection() = default;

void Selection::getText(std::function<void(const QString& text)> completion) {
    const PrimarySelection& selection = Seam<PrimarySelection>::get();
    const QString text = selection.changeCount() != changeCountAtPress_ ? selection.text() : QString();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [completion = std::move(completion), text] { completion(text); },
        Qt::QueuedConnection);
}

}  // namespace sorvel
