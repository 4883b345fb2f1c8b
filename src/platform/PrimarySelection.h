#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace sorvel {

// The text that the user last selected in any program (the desktop's PRIMARY selection), read without copying
// anything and without touching the clipboard.
class PrimarySelection {
  public:
    // How long the selection's owner may take to hand over its text, or each piece of a text it hands over in
    // pieces; a later answer counts as no text.
    static constexpr int kReadTimeoutMs = 1000;

    virtual ~PrimarySelection() = default;

    // Asks the selection's owner for its plain text without waiting for the answer: `completion` runs once,
    // later, on the main thread. The text is empty when nothing is selected, the selection has no text, is
    // longer than 1 MiB, or the owner did not answer within kReadTimeoutMs. `ownerChangeTime` is the display
    // server's time (milliseconds, wrapping around after about 49 days) at which the selection last changed
    // hands, as the server had announced it when the answer came (0 while no change has been seen), so it
    // belongs to the owner that answered: the server announces a change of hands before it passes a request
    // on to the new owner, while a program that is busy may learn of the change only after it asked. Reads
    // are answered in the order they were asked.
    virtual void readText(std::function<void(const QString& text, quint32 ownerChangeTime)> completion) = 0;
};

}  // namespace sorvel
