#pragma once

#include "platform/GlobalInput.h"
#include "platform/InputMonitorList.h"

#include <QByteArray>

#include <functional>
#include <memory>

class QSocketNotifier;
struct _XDisplay;

namespace sorvel {

// Global pointer events from the X server's raw input events (XInput2) on the root window, read on an X
// connection of its own whose socket the main thread's event loop watches, so that handlers run on the main
// thread. Raw events reach every client that asks, whichever window has the pointer or a grab.
//
// Raw events carry no window, so ownership is decided here: a press where one of this program's visible
// windows is the one on top, and the drags and release that follow it, belong to the program and are not
// reported; a motion without a button held is reported unless it is over such a window. What is on top is the
// X server's stacking order at the pointer, not the windows' rectangles: another program's window that lies
// over one of ours takes the press.
class XInputGlobalInput : public GlobalInput {
  public:
    // Whether a point (logical pixels) lies over one of this program's visible windows.
    using OwnWindowTest = std::function<bool(const QPointF&)>;

    // `displayName` empty: the DISPLAY of the environment. `isOverOwnWindow` empty: the visible top-level
    // windows of this Qt application where the X stacking order has them on top.
    explicit XInputGlobalInput(QByteArray displayName = {}, OwnWindowTest isOverOwnWindow = {});
    ~XInputGlobalInput() override;
    XInputGlobalInput(const XInputGlobalInput&) = delete;
    XInputGlobalInput& operator=(const XInputGlobalInput&) = delete;

    int addMonitor(quint64 mask, Handler handler) override;
    void removeMonitor(int token) override;

  private:
    // Whether `point` is over a visible top-level window of this Qt application that is the one on top
    // there: `topWindow` is the root window's child under the pointer, which is the window itself or, under
    // a window manager, the frame the manager put it in.
    bool isOverVisibleWindowOfThisProgram(const QPointF& point, unsigned long topWindow) const;
    // The root window's child that holds `window` (itself when the window is a child of the root); 0 when
    // the server does not know the window.
    unsigned long rootChildHolding(unsigned long window) const;
    bool isOwn(const QPointF& point, unsigned long topWindow) const;

    bool connect();
    // Asks the server for the raw events that the installed monitors need (none when there are no monitors).
    void updateSelection();
    void readEvents();
    void handleRawEvent(int evtype, int button, quint32 serverTime);

    QByteArray displayName_;
    OwnWindowTest isOverOwnWindow_;
    _XDisplay* display_ = nullptr;
    int xiOpcode_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    InputMonitorList monitors_;
    quint64 selectedMask_ = 0;
    unsigned heldButtons_ = 0;   // bit n: button n is down, as the raw events told
    bool gestureIsOwn_ = false;  // the buttons held now were pressed over one of our windows
};

}  // namespace sorvel
