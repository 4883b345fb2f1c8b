#pragma once

// Real files of the kinds that a program must not read blindly at start, made in a test's own folder: a
// named pipe, a device node that reads endlessly, a huge sparse file.

#include <QString>

#include <atomic>
#include <thread>

namespace sorvel::test {

// A named pipe at `path`, private to the user; false when it cannot be made.
bool makeFifo(const QString& path);

// A character device node at `path` that reads like /dev/zero (major 1, minor 5), mode 0666. Tests link to
// this node, never to the real /dev/zero: a fault that sets a mode through the link then changes only the
// test's own node. Needs root (CAP_MKNOD); false when it cannot be made.
bool makeZeroDevice(const QString& path);

// A sparse regular file of `size` bytes (no disk space is used); false when it cannot be made.
bool makeSparseFile(const QString& path, qint64 size);

// The file type of `path` itself, links not followed: "fifo", "device", "link", "file", "folder", "missing".
QString fileKind(const QString& path);

// Lets go of whoever is blocked opening or reading the named pipe at `path` once `afterMs` have passed, by
// opening it for writing and closing it again, until this object goes. A test of code that must never block
// on the pipe then fails on its checks instead of hanging until the time-out of the test run.
class FifoRelease {
  public:
    FifoRelease(const QString& path, int afterMs);
    ~FifoRelease();
    FifoRelease(const FifoRelease&) = delete;
    FifoRelease& operator=(const FifoRelease&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace sorvel::test
