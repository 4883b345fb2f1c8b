/*
 * Counts atomic writes of one file by watching its folder with a non-blocking inotify descriptor
 * for creations and renames into it, matching each event's name against the file's name. count()
 * drains every pending event before answering, so reset() drains first and then zeroes, dropping
 * writes made before it.
 */
#include "support/FileWriteCounter.h"

#include <QFile>
#include <QFileInfo>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace sorvel::test {

FileWriteCounter::FileWriteCounter(const QString& path)
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(QFile::encodeName(QFileInfo(path).fileName())) {
    if (fd_ >= 0) {
        ::inotify_add_watch(fd_, QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                            IN_CREATE | IN_MOVED_TO);
    }
}

FileWriteCounter::~FileWriteCounter() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

int FileWriteCounter::count() {
    alignas(inotify_event) char buffer[64 * 1024];
    ssize_t got = 0;
    // Reads until the non-blocking descriptor has nothing left; when inotify_init1 failed the
    // count simply stays zero.
    while (fd_ >= 0 && (got = ::read(fd_, buffer, sizeof buffer)) > 0) {
        for (ssize_t offset = 0; offset < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if (event->len > 0 && name_ == event->name) {
                ++count_;
            }
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return count_;
}

void FileWriteCounter::reset() {
    count();
    count_ = 0;
}

}  // namespace sorvel::test
