#pragma once

#include <QString>

namespace sorvel {

// The crash capture: once registered, an uncaught exception or a fatal signal leaves a report in the crash
// directory (Documents/Crash) before the process ends.
class MMCrash {
  public:
    // Prepares `crashDirectory` (absolute), then installs the exception handler and the signal handler.
    static void registerHandler(const QString& crashDirectory);
    static QString crashDirectory();
};

}  // namespace sorvel
