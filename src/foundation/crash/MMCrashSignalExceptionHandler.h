#pragma once

namespace sorvel {

// Writes a report of a fatal signal (its name, the call stack and the thread) to the crash directory, hands
// the signal to the handler that was installed before, and ends the process.
//
// Handled: SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSEGV, SIGSYS and SIGTRAP. SIGPIPE is ignored instead of
// handled: a peer that closes a socket while the program writes to it is not a crash. The handler runs on an
// alternate stack, so that a stack overflow is reported too, and uses async-signal-safe calls only.
class MMCrashSignalExceptionHandler {
  public:
    static void registerHandler();
    // Remembers, for each handled signal, the handler installed at this moment.
    static void backupOriginalHandler();
    // Installs this handler for the handled signals and ignores SIGPIPE.
    static void signalRegister();
    // Puts the handled signals back to their default action.
    static void resetToDefault();
};

}  // namespace sorvel
