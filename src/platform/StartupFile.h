#pragma once

#include <QByteArray>
#include <QString>

namespace sorvel {

// A file that the program reads while it starts (its settings, the services' settings), read so that no odd
// file in its place can stall or exhaust the start: only a regular file is opened, without blocking (a named
// pipe without a writer would block open() for ever, a device could be endless), and only up to a size cap.
class StartupFile {
  public:
    enum class Outcome { Read, Missing, NotRegular, TooLarge, Unreadable };

    // Reads the file at `path` (following links) when it is a regular file of at most `maxBytes`. With
    // `makePrivate`, the mode of the file that was opened is set to 0600 through its own descriptor, so a
    // mode is never set on anything but the regular file that was read.
    static StartupFile read(const QString& path, qint64 maxBytes, bool makePrivate = false);

    Outcome outcome() const { return outcome_; }
    // The whole file when it was read.
    const QByteArray& content() const { return content_; }
    // The permission bits (0600, 0644, ...) of the file that was read.
    int mode() const { return mode_; }
    // Why the file could not be opened or read (Unreadable).
    QString error() const { return error_; }

  private:
    Outcome outcome_ = Outcome::Missing;
    QByteArray content_;
    int mode_ = 0;
    QString error_;
};

}  // namespace sorvel
