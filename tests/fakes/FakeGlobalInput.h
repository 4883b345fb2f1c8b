#pragma once

#include "platform/GlobalInput.h"
#include "platform/InputMonitorList.h"

namespace sorvel::test {

// Global input driven by the test: `send` hands an event to every installed monitor whose mask selects it,
// as if another program's window had received it at the display server's time `serverTime`. `available =
// false` plays a desktop without input events.
class FakeGlobalInput : public GlobalInput {
  public:
    int addMonitor(quint64 mask, Handler handler) override {
        return available ? monitors_.add(mask, std::move(handler)) : 0;
    }
    void removeMonitor(int token) override { monitors_.remove(token); }

    void send(InputEventType type, QPointF globalPosition = {}, quint32 serverTime = 0) {
        monitors_.deliver({type, globalPosition, serverTime});
    }

    int monitorCount() const { return monitors_.count(); }
    quint64 watchedMask() const { return monitors_.combinedMask(); }

    bool available = true;

  private:
    InputMonitorList monitors_;
};

}  // namespace sorvel::test
