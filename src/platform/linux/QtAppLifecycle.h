#pragma once

#include "platform/AppLifecycle.h"

#include <QStringList>

namespace sorvel {

// Starts the program's own binary again with "--after <this process id>", so that the new instance waits for
// this one to end before it takes over; quits through QCoreApplication.
class QtAppLifecycle : public AppLifecycle {
  public:
    static constexpr const char* kAfterOption = "--after";

    bool relaunch() override;
    void quit() override;

    // The process id that `arguments` ask to wait for, or 0.
    static long long processToWaitFor(const QStringList& arguments);
    // Waits up to `timeoutMs` for the process to end.
    static void waitForProcessToEnd(long long pid, int timeoutMs = 10000);
};

}  // namespace sorvel
