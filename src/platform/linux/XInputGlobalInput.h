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
// Raw events carry no window, so ownership is decided here: a press over one of this program's visible
// windows, and the drags and release that follow it, belong to the program and are not reported; a motion
// without a button held is reported unless it is over one of the program's windows.
class XInputGlobalInput : public GlobalInput {
  public:
    // Whether a point (logical pixels) lies over one of this program's visible windows.
    using OwnWindowTest = std::function<bool(const QPointF&)>;

    // `displayName` empty: the DISPLAY of the environment. `isOverOwnWindow` empty: the visible top-level
    // windows of this Qt application.
    explicit XInputGlobalInput(QByteArray displayName = {}, OwnWindowTest isOverOwnWindow = {});
    ~XInputGlobalInput() override;
    XInputGlobalInput(const XInputGlobalInput&) = delete;
    XInputGlobalInput& operator=(const XInputGlobalInput&) = delete;

    int addMonitor(quint64 mask, Handler handler) override;
    void removeMonitor(int token) override;

    // The visible top-level windows of this Qt application, by their frame geometry.
    static bool isOverVisibleWindowOfThisProgram(const QPointF& point);

  private:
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
