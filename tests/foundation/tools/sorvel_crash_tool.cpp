// Installs the crash capture with the crash folder given as the first argument, then ends the way the second
// argument names: "segv", "abort", "fpe" (a raised SIGFPE), "exception", "pipe" (writes to a closed pipe and
// then exits normally with status 0), or "previous-handler" (a handler installed before the capture must
// still run after the report).
#include "foundation/crash/MMCrash.h"

#include <QCoreApplication>

#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

void previousHandler(int) {
    const char text[] = "previous handler ran\n";
    [[maybe_unused]] const ssize_t written = ::write(2, text, sizeof text - 1);
}

// A real invalid memory access: a write to a page that may not be written.
[[gnu::noinline]] void crashBySegv() {
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: sorvel_crash_tool <crash folder> <how>\n");
        return 2;
    }
    const QString how = QString::fromLocal8Bit(argv[2]);
    if (how == QLatin1String("previous-handler")) {
        std::signal(SIGABRT, previousHandler);
    }
    sorvel::MMCrash::registerHandler(QString::fromLocal8Bit(argv[1]));
    if (how == QLatin1String("segv")) {
        crashBySegv();
    } else if (how == QLatin1String("abort") || how == QLatin1String("previous-handler")) {
        std::abort();
    } else if (how == QLatin1String("fpe")) {
        std::raise(SIGFPE);
    } else if (how == QLatin1String("exception")) {
        throw std::runtime_error("the settings file is unreadable");
    } else if (how == QLatin1String("pipe")) {
        int ends[2];
        if (::pipe(ends) != 0) {
            return 3;
        }
        ::close(ends[0]);
        const char byte = 1;
        const ssize_t written = ::write(ends[1], &byte, 1);
        return written < 0 ? 0 : 4;
    }
    return 5;
}
