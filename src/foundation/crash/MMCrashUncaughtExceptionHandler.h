#pragma once

#include <QString>
#include <exception>

namespace sorvel {

// Writes a report of an exception that nothing caught (its type, its message and the call stack) to the
// crash directory, then hands over to the termination handler that was installed before, which ends the
// process.
class MMCrashUncaughtExceptionHandler {
  public:
    // Remembers the current termination handler and installs this one.
    static void registerHandler();

    // The report text of the exception being handled now (empty when there is none).
    static QString reportOfCurrentException();
};

}  // namespace sorvel
