#pragma once

#include "platform/MainThread.h"
#include "platform/PrimarySelection.h"

#include <QObject>

namespace sorvel::test {

// A selection that the test sets; each read is answered from the event loop with the text of the moment it
// was asked and the time of the last change of hands that the server had announced by then.
class FakePrimarySelection : public PrimarySelection {
  public:
    // Another owner takes the selection at the display server's time `time`, announcing it.
    void select(const QString& text, quint32 time) {
        content = text;
        changeTime = time;
        announcedTime_ = time;
    }
    // As `select`, while the program is busy: the server's notice of the change waits in the program's queue
    // and is handled at its next turn of the event loop; the answer of a read asked for from now on comes
    // after the notice.
    void selectWhileBusy(const QString& text, quint32 time) {
        content = text;
        announcedTime_ = time;
        QMetaObject::invokeMethod(
            &queue_, [this, time] { changeTime = time; }, Qt::QueuedConnection);
    }
    // The owner selects other text without announcing it again.
    void reselect(const QString& text) { content = text; }

    void readText(std::function<void(const QString& text, quint32 ownerChangeTime)> completion) override {
        runOnMainThread([completion = std::move(completion), text = content, time = announcedTime_] {
            completion(text, time);
        });
    }
    quint32 ownerChangeTime() const override { return changeTime; }

    QString content;
    quint32 changeTime = 0;  // as the program has handled the notices

  private:
    quint32 announcedTime_ = 0;
    QObject queue_;  // the notices not handled yet go with the fake
};

}  // namespace sorvel::test
