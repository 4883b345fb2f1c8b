#pragma once

#include "platform/MainThread.h"
#include "platform/PrimarySelection.h"

namespace sorvel::test {

// A selection that the test sets; each read is answered from the event loop with the text of the moment it
// was asked and the time of the last change of hands that the server had announced by then.
class FakePrimarySelection : public PrimarySelection {
  public:
    // Another owner takes the selection at the display server's time `time`, announcing it.
    void select(const QString& text, quint32 time) {
        content = text;
        changeTime = time;
    }
    // The owner selects other text without announcing it again.
    void reselect(const QString& text) { content = text; }

    void readText(std::function<void(const QString& text, quint32 ownerChangeTime)> completion) override {
        runOnMainThread([completion = std::move(completion), text = content, time = changeTime] {
            completion(text, time);
        });
    }

    QString content;
    quint32 changeTime = 0;  // as the server announced it
};

}  // namespace sorvel::test
