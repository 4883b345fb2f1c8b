/*
 * Starts a private Xvfb server and learns its display number. The constructor forks; the child
 * runs Xvfb with -displayfd naming the write end of a pipe, and the parent reads the number up to
 * a newline. Any failing step is recorded in error_, and the display stays empty. The destructor
 * stops and reaps the server. startDisplayForThisProcess wraps the constructor and points DISPLAY
 * and Qt's platform at the new server.
 */
#include "support/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace sorvel::test {

XvfbServer::XvfbServer(int width, int height) {
    int fds[2];
    if (::pipe(fds) != 0) {
        error_ = QString("pipe: %1").arg(std::strerror(errno));
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The child inherits the write end under the same descriptor number, so Xvfb writes the
    // display number into the pipe.
    const std::string fd = std::to_string(fds[1]);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        // The server must not outlive a test that crashes, nor keep the test's output pipes open (ctest
        // would wait for them).
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int devNull = ::open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            ::dup2(devNull, STDIN_FILENO);
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(devNull, STDERR_FILENO);
        }
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                 "-noreset", "+extension", "XTEST", "+extension", "XInputExtension",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
        error_ = QString("fork: %1").arg(std::strerror(errno));
        ::close(fds[0]);
        return;
    }
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    // The parent has already closed its own write end, so a child that dies without writing (exec
    // failed, _exit 127) gives end of file. The loop ends on that, on a read error, on a newline,
    // or after 20 seconds without data.
    while (::poll(&wait, 1, 20000) > 0) {
        char c = 0;
        if (::read(fds[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        error_ = "Xvfb did not report a display (is the xvfb package installed?)";
        return;
    }
    // For example, "7\n" read from the pipe gives ":7".
    display_ = ":" + QString::fromStdString(number);
}

XvfbServer::~XvfbServer() {
    // waitpid reaps the child, so no zombie or stray server is left behind.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

std::unique_ptr<XvfbServer> startDisplayForThisProcess(int width, int height) {
    auto xvfb = std::make_unique<XvfbServer>(width, height);
    if (!xvfb->isRunning()) {
        std::fprintf(stderr, "cannot start Xvfb: %s\n", qPrintable(xvfb->error()));
        return nullptr;
    }
    ::setenv("DISPLAY", xvfb->display().toUtf8().constData(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    return xvfb;
}

}  // namespace sorvel::test
