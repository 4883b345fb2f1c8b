/*
 * Tells whether standard output is a terminal, and points both standard output and standard error
 * at a file that is opened for appending.
 */
#include "platform/linux/PosixStandardOutput.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace sorvel {

bool PosixStandardOutput::isTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

bool PosixStandardOutput::redirectTo(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    // Created with owner-only permissions and close-on-exec, so programs started later do not
    // inherit the descriptor; O_APPEND keeps earlier content.
    const int fd = ::open(encoded.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // Output buffered so far goes to the old destination before the descriptors change.
    std::fflush(stdout);
    std::fflush(stderr);
    // If the first dup2 fails, the second is skipped. fd is closed in either case, since
    // descriptors 1 and 2 hold their own copies.
    const bool redirected = ::dup2(fd, STDOUT_FILENO) >= 0 && ::dup2(fd, STDERR_FILENO) >= 0;
    ::close(fd);
    return redirected;
}

}  // namespace sorvel
