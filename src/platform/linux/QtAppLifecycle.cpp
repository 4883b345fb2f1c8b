/*
 * Restarts the program as a detached process that gets this process id after "--after". The new
 * instance reads that id back with processToWaitFor and polls with waitForProcessToEnd until the
 * old process has gone or the timeout passes.
 */
#include "platform/linux/QtAppLifecycle.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace sorvel {

bool QtAppLifecycle::relaunch() {
    const bool started =
        QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                {QString::fromLatin1(kAfterOption), QString::number(::getpid())});
    if (!started) {
        KXLog("the program could not be started again");
    }
    return started;
}

void QtAppLifecycle::quit() {
    QCoreApplication::quit();
}

long long QtAppLifecycle::processToWaitFor(const QStringList& arguments) {
    const qsizetype at = arguments.indexOf(QString::fromLatin1(kAfterOption));
    // The option needs a value after it: "--after" as the last argument gives 0.
    if (at < 0 || at + 1 >= arguments.size()) {
        return 0;
    }
    bool ok = false;
    const long long pid = arguments.at(at + 1).toLongLong(&ok);
    // Text that is not a number, 0 and negative values all give 0, so no value that kill() would
    // take as a process group is returned.
    return ok && pid > 0 ? pid : 0;
}

void QtAppLifecycle::waitForProcessToEnd(long long pid, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    // Signal 0 only probes. Success, or EPERM (the process exists but belongs to another user),
    // means it is still there; any other error ends the wait.
    while (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) {
        if (elapsed.elapsed() > timeoutMs) {
            KXLog("the earlier instance has not ended; starting anyway");
            return;
        }
        // Polls every 50 ms, so the default 10000 ms allows about 200 probes.
        QThread::msleep(50);
    }
}

}  // namespace sorvel
