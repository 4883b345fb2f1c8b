#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace sorvel {

class MMEventMonitor;

// Reads what the user just selected in another program with a drag: the desktop's PRIMARY selection, when it
// is the drag's. It is when the selection changed hands at or after the press that began the drag, by the
// display server's clock (so a busy program may handle the two in either order). A program that already owns
// the selection may select other text without announcing it again: while the owner is the one of the
// previous read, a text different from the one read then is new too. Anything else (an older selection, a
// drag that moved a window) reads as no text. Nothing is copied, no key is sent and the clipboard is left
// alone.
class Selection {
  public:
    Selection();
    ~Selection();
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

    // Calls `completion` once, from the main event loop, with the drag's selected text or an empty text.
    void getText(std::function<void(const QString& text)> completion);

  private:
    // What the previous read found; shared with the reads still under way, which may end after this object.
    struct LastRead {
        quint32 ownerChangeTime = 0;
        QString text;
    };

    std::unique_ptr<MMEventMonitor> pressMonitor_;
    std::optional<quint32> pressTime_;
    std::shared_ptr<LastRead> lastRead_;
};

}  // namespace sorvel
