#pragma once

#include "platform/PrimarySelection.h"
#include "platform/Scheduler.h"

#include <QByteArray>

#include <deque>
#include <memory>
#include <optional>

class QSocketNotifier;
struct _XDisplay;
union _XEvent;

namespace sorvel {

// The X11 PRIMARY selection, on an X connection of its own whose socket the main thread's event loop watches.
// The server's XFixes notifications tell when the selection changes hands, with the server's time. The text
// is asked for with a ConvertSelection request whose answer comes back as an event, so a slow or hung owner
// never holds up the program: without an answer in time the read ends as no text. An owner may hand a long
// text over in pieces (the ICCCM's INCR transfer), each asked for by deleting the one before; each piece must
// come within the same time, and the whole text may not pass the size cap.
class X11PrimarySelection : public PrimarySelection {
  public:
    // `displayName` empty: the DISPLAY of the environment.
    explicit X11PrimarySelection(QByteArray displayName = {});
    ~X11PrimarySelection() override;
    X11PrimarySelection(const X11PrimarySelection&) = delete;
    X11PrimarySelection& operator=(const X11PrimarySelection&) = delete;

    void readText(std::function<void(const QString& text, quint32 ownerChangeTime)> completion) override;

  private:
    bool connect();
    void startNextRead();
    void requestConversion(unsigned long target);
    void flush();
    void finishRead(const QString& text);
    void readEvents();
    void handleEvent(const _XEvent& event);
    void takeAnswer();
    void takePiece();
    void waitForNextPiece();
    // Gives the owner kReadTimeoutMs for what it must send next; past it the read ends as no text, and the
    // log says that the owner `failure` that time.
    void waitForOwner(const char* failure);
    void finishTooLong(unsigned long atLeastBytes);

    QByteArray displayName_;
    _XDisplay* display_ = nullptr;
    int fixesEventBase_ = 0;
    unsigned long utf8Atom_ = 0;
    unsigned long incrAtom_ = 0;
    unsigned long propertyAtom_ = 0;
    unsigned long watchWindow_ = 0;  // receives the notifications of owner changes
    // A window made for the read in progress (0 when none is), destroyed when it ends, so an answer that
    // comes after the read gave up reaches nothing.
    unsigned long requestor_ = 0;
    unsigned long target_ = 0;  // the text type asked for in the read in progress
    // The text of the read in progress so far, while its owner hands it over in pieces.
    struct Incoming {
        unsigned long type = 0;  // of the pieces (None until the first)
        QByteArray bytes;
    };
    std::optional<Incoming> incoming_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::deque<std::function<void(const QString&, quint32)>> reads_;
    Timer timeout_;
    quint32 ownerChangeTime_ = 0;  // of the last change of hands whose notice was handled
};

}  // namespace sorvel
