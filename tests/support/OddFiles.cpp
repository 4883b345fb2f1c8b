#include "support/OddFiles.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>

namespace sorvel::test {

bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool makeZeroDevice(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // mknod's mode is cut by the umask; the node must be as open as /dev/zero.
    return ::mknod(name.constData(), S_IFCHR | 0666, ::makedev(1, 5)) == 0 &&
           ::chmod(name.constData(), 0666) == 0;
}

bool makeSparseFile(const QString& path, qint64 size) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

QString fileKind(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        return "missing";
    }
    if (S_ISFIFO(status.st_mode)) {
        return "fifo";
    }
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        return "device";
    }
    if (S_ISLNK(status.st_mode)) {
        return "link";
    }
    return S_ISDIR(status.st_mode) ? "folder" : "file";
}

FifoRelease::FifoRelease(const QString& path, int afterMs)
    : thread_([this, name = QFile::encodeName(path), afterMs] {
          const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(afterMs);
          while (!stop_) {
              std::this_thread::sleep_for(std::chrono::milliseconds(50));
              if (std::chrono::steady_clock::now() < due) {
                  continue;
              }
              // Succeeds only while someone has the pipe open for reading (or waits to); that reader then
              // sees the end of the file.
              const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (fd >= 0) {
                  ::close(fd);
              }
          }
      }) {}

FifoRelease::~FifoRelease() {
    stop_ = true;
    thread_.join();
}

}  // namespace sorvel::test
