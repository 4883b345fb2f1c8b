#pragma once

#include "platform/Scheduler.h"

#include <functional>

namespace sorvel {

// After the voice key comes up the mouse sends one more audio notification, flagged as the last packet, and
// the Bluetooth link lets exactly that one through. The release reaches the recogniser first, so a recogniser
// that streams the link's audio ends its stream only after that packet (or after a short wait when the mouse
// sends nothing more); ending at once would cut off the last words.
class BluetoothTailWait {
  public:
    static constexpr qint64 WaitMs = 300;

    // Runs `end` at once when the link owes no packet; otherwise when tailArrived() is called or after
    // WaitMs.
    void endAfterTail(std::function<void()> end);
    // The packet flagged as the last one has been taken: a waiting end runs now.
    void tailArrived();
    // Forgets a waiting end (a new recognition begins).
    void cancel();
    bool isWaiting() const { return static_cast<bool>(pending_); }

    // Whether the mouse streams over Bluetooth and the link has seen the stop code but not yet passed on the
    // packet that follows it.
    static bool linkOwesTail();

  private:
    void runPending();

    std::function<void()> pending_;
    Timer timer_;
};

}  // namespace sorvel
