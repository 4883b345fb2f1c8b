#include "platform/StartupFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace sorvel {
namespace {
constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kPrivateMode = 0600;

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

QString errnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}
}  // namespace

StartupFile StartupFile::read(const QString& path, qint64 maxBytes, bool makePrivate) {
    StartupFile file;
    const QByteArray name = QFile::encodeName(path);
    // A look at the path first, so that nothing but a regular file is ever opened (opening a device can
    // have effects of its own); the descriptor is checked again below, since the path may change between.
    struct stat status {};
    if (::stat(name.constData(), &status) != 0) {
        file.outcome_ = errno == ENOENT || errno == ENOTDIR ? Outcome::Missing : Outcome::Unreadable;
        file.error_ = errnoText();
        return file;
    }
    if (!S_ISREG(status.st_mode)) {
        file.outcome_ = Outcome::NotRegular;
        return file;
    }
    const Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        file.outcome_ = errno == ENOENT ? Outcome::Missing : Outcome::Unreadable;
        file.error_ = errnoText();
        return file;
    }
    if (::fstat(fd.get(), &status) != 0) {
        file.outcome_ = Outcome::Unreadable;
        file.error_ = errnoText();
        return file;
    }
    if (!S_ISREG(status.st_mode)) {
        file.outcome_ = Outcome::NotRegular;
        return file;
    }
    file.mode_ = static_cast<int>(status.st_mode & kPermissionBits);
    if (makePrivate && (status.st_mode & kPermissionBits) != kPrivateMode &&
        ::fchmod(fd.get(), kPrivateMode) == 0) {
        file.mode_ = kPrivateMode;
    }
    if (status.st_size > maxBytes) {
        file.outcome_ = Outcome::TooLarge;
        return file;
    }
    // Read up to one byte past the cap: a file that grows while it is read is still refused.
    QByteArray content(static_cast<qsizetype>(status.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (true) {
        if (got == content.size()) {
            if (got > maxBytes) {
                file.outcome_ = Outcome::TooLarge;
                return file;
            }
            content.resize(qMin<qint64>(maxBytes + 1, 2 * content.size()));
        }
        const ssize_t count =
            ::read(fd.get(), content.data() + got, static_cast<size_t>(content.size() - got));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            file.outcome_ = Outcome::Unreadable;
            file.error_ = errnoText();
            return file;
        }
        if (count == 0) {
            break;
        }
        got += count;
    }
    content.truncate(got);
    file.content_ = std::move(content);
    file.outcome_ = Outcome::Read;
    return file;
}

}  // namespace sorvel
