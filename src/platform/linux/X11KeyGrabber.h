#pragma once

#include "platform/GlobalKeyGrabber.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <set>
#include <vector>

struct _XDisplay;
class QSocketNotifier;

namespace sorvel {

// Passive key grabs (XGrabKey) on the root window, on an X connection of our own whose events are read on the
// main thread. Each grab is made for every state of Caps Lock and Num Lock, since X matches modifiers
// exactly.
class X11KeyGrabber : public GlobalKeyGrabber {
  public:
    // `displayName` empty: the DISPLAY of the environment.
    explicit X11KeyGrabber(QByteArray displayName = {});
    ~X11KeyGrabber() override;
    X11KeyGrabber(const X11KeyGrabber&) = delete;
    X11KeyGrabber& operator=(const X11KeyGrabber&) = delete;

    void setHandler(Handler handler) override;
    bool grab(Key key) override;
    void release(Key key) override;
    bool isGrabbed(Key key) const override;

  private:
    struct Combination {
        unsigned keyCode;
        unsigned modifiers;
    };
    bool connect();
    std::vector<Combination> combinationsOf(Key key) const;
    void readEvents();

    QByteArray displayName_;
    _XDisplay* display_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    unsigned numLockMask_ = 0;
    unsigned qKeyCode_ = 0;
    unsigned escapeKeyCode_ = 0;
    std::set<Key> grabbed_;
    Handler handler_;
};

}  // namespace sorvel
