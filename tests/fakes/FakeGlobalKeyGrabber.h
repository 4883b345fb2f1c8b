#pragma once

#include "platform/GlobalKeyGrabber.h"

#include <set>

namespace sorvel::test {

// Grabs whatever it is asked for; press() delivers a key as the desktop would, but only while it is grabbed.
class FakeGlobalKeyGrabber : public GlobalKeyGrabber {
  public:
    void setHandler(Handler h) override { handler = std::move(h); }
    bool grab(Key key) override {
        grabbed.insert(key);
        return true;
    }
    void release(Key key) override { grabbed.erase(key); }
    bool isGrabbed(Key key) const override { return grabbed.count(key) > 0; }
    // A press and a release of the key; false when it was not grabbed (the focused application got it).
    bool press(Key key) {
        if (!isGrabbed(key) || !handler) {
            return false;
        }
        handler(key, Phase::Down);
        handler(key, Phase::Up);
        return true;
    }

    std::set<Key> grabbed;
    Handler handler;
};

}  // namespace sorvel::test
