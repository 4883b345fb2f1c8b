#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace sorvel {

class MMEventMonitor;

// Reads what the user just selected in another program: the desktop's PRIMARY selection, when it changed
// hands after the last press of the left button (the press that began the drag). A selection older than the
// press is not the drag's and reads as no text. Nothing is copied, no key is sent and the clipboard is left
// alone.
class Selection {
  public:
    Selection();
    ~Selection();

    // Calls `completion` once, from the main event loop, with the drag's selected text or an empty text.
    void getText(std::function<void(const QString& text)> completion);

  private:
    std::unique_ptr<MMEventMonitor> pressMonitor_;
    quint64 changeCountAtPress_ = 0;
};

}  // namespace sorvel
