/*
 * Installs one handler for a fixed table of fatal signals. The handler writes a report through
 * MMCrashFileTool::writeFromSignal, restores the default actions, passes the signal to whatever
 * handler was installed before, and kills the process. registerHandler must call
 * backupOriginalHandler before signalRegister; otherwise the saved actions would be this handler
 * itself. previousActions and previousKnown are indexed in step with kHandledSignals.
 */
#include "foundation/crash/MMCrashSignalExceptionHandler.h"

#include "foundation/crash/MMCrashFileTool.h"

#include <execinfo.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace sorvel {

namespace {

struct HandledSignal {
    int number;
    const char* name;
};

constexpr HandledSignal kHandledSignals[] = {
    {SIGABRT, "SIGABRT"}, {SIGBUS, "SIGBUS"}, {SIGFPE, "SIGFPE"},   {SIGILL, "SIGILL"},
    {SIGSEGV, "SIGSEGV"}, {SIGSYS, "SIGSYS"}, {SIGTRAP, "SIGTRAP"},
};
constexpr int kHandledCount = static_cast<int>(sizeof kHandledSignals / sizeof kHandledSignals[0]);

// Filled by backupOriginalHandler. previousKnown is false where querying the action failed, and
// then no earlier handler is called for that signal.
struct sigaction previousActions[kHandledCount] = {};
bool previousKnown[kHandledCount] = {};

constexpr size_t kAlternateStackSize = 64 * 1024;
char* alternateStack = nullptr;

struct SignalReport {
    const char* name;
};

void writeSignalReport(int fd, void* context) {
    const auto* report = static_cast<const SignalReport*>(context);
    crashwrite::text(fd, "Signal Exception:\n");
    crashwrite::text(fd, "Signal ");
    crashwrite::text(fd, report->name);
    crashwrite::text(fd, " was raised.\n");
    crashwrite::text(fd, "Call Stack:\n");
    void* frames[128];
    // The frames are written straight to the file by backtrace_symbols_fd, which needs no
    // allocated strings as backtrace_symbols does.
    const int count = ::backtrace(frames, 128);
    if (count > 1) {
        // The first frame is this handler itself.
        ::backtrace_symbols_fd(frames + 1, count - 1, fd);
    }
    crashwrite::text(fd, "threadInfo:\n");
    // PR_GET_NAME fills at most 16 bytes including the terminator; the 17th zero byte keeps the
    // name terminated regardless.
    char threadName[17] = {};
    ::prctl(PR_GET_NAME, threadName, 0, 0, 0);
    crashwrite::text(fd, "thread ");
    crashwrite::number(fd, static_cast<unsigned long long>(::syscall(SYS_gettid)));
    crashwrite::text(fd, " of process ");
    crashwrite::number(fd, static_cast<unsigned long long>(::getpid()));
    crashwrite::text(fd, ", name \"");
    crashwrite::text(fd, threadName);
    crashwrite::text(fd, "\"\n");
}

bool isHandlerFunction(const struct sigaction& action) {
    // sa_handler and sa_sigaction may share storage, so the flag decides which one to read;
    // SIG_DFL and SIG_IGN are markers, not functions to call.
    if (action.sa_flags & SA_SIGINFO) {
        return action.sa_sigaction != nullptr;
    }
    return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN && action.sa_handler != nullptr;
}

void onFatalSignal(int number, siginfo_t* info, void* userContext) {
    int index = -1;
    for (int i = 0; i < kHandledCount; ++i) {
        if (kHandledSignals[i].number == number) {
            index = i;
        }
    }
    // A signal outside the table is reported as UNKNOWN, and no earlier handler is looked up for
    // it.
    SignalReport report{index >= 0 ? kHandledSignals[index].name : "UNKNOWN"};
    MMCrashFileTool::writeFromSignal("Crash(Signal)", writeSignalReport, &report);
    // Defaults are restored before the earlier handler runs, so a fault or abort inside that
    // handler ends the process instead of re-entering this one. SIGKILL ends the process if that
    // handler returns.
    MMCrashSignalExceptionHandler::resetToDefault();
    if (index >= 0 && previousKnown[index] && isHandlerFunction(previousActions[index])) {
        const struct sigaction& previous = previousActions[index];
        if (previous.sa_flags & SA_SIGINFO) {
            previous.sa_sigaction(number, info, userContext);
        } else {
            previous.sa_handler(number);
        }
    }
    ::kill(::getpid(), SIGKILL);
}

}  // namespace

void MMCrashSignalExceptionHandler::registerHandler() {
    backupOriginalHandler();
    signalRegister();
}

void MMCrashSignalExceptionHandler::backupOriginalHandler() {
    for (int i = 0; i < kHandledCount; ++i) {
        previousKnown[i] = ::sigaction(kHandledSignals[i].number, nullptr, &previousActions[i]) == 0;
    }
}

void MMCrashSignalExceptionHandler::signalRegister() {
    // backtrace() loads its unwinder on first use, which allocates: do it now, not inside a handler.
    void* warmUp[1];
    ::backtrace(warmUp, 1);
    // Allocated on the first call only; a later call keeps the stack already registered.
    if (alternateStack == nullptr) {
        alternateStack = static_cast<char*>(std::malloc(kAlternateStackSize));
        stack_t stack{};
        stack.ss_sp = alternateStack;
        stack.ss_size = kAlternateStackSize;
        ::sigaltstack(&stack, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    // SA_ONSTACK runs the handler on the alternate stack, which stays usable when the normal stack
    // has overflowed.
    action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const HandledSignal& handled : kHandledSignals) {
        ::sigaction(handled.number, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

void MMCrashSignalExceptionHandler::resetToDefault() {
    for (const HandledSignal& handled : kHandledSignals) {
        std::signal(handled.number, SIG_DFL);
    }
}

}  // namespace sorvel
