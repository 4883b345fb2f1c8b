#pragma once

namespace sorvel {

// Ending the program, and starting it anew (a change of interface language takes effect at the next start).
class AppLifecycle {
  public:
    virtual ~AppLifecycle() = default;
    // Starts a new instance that waits until this one has ended; false when it could not be started.
    virtual bool relaunch() = 0;
    // Ends the event loop; the program then shuts down in order.
    virtual void quit() = 0;
};

}  // namespace sorvel
