#pragma once

#include <QByteArray>
#include <QString>

namespace sorvel::test {

// Counts the atomic writes of one file as the kernel reports them (inotify on its folder): each time the
// file is put in place, renamed over the old one or created anew. The folder must exist.
class FileWriteCounter {
  public:
    explicit FileWriteCounter(const QString& path);
    ~FileWriteCounter();
    FileWriteCounter(const FileWriteCounter&) = delete;
    FileWriteCounter& operator=(const FileWriteCounter&) = delete;

    // The writes since this counter was made (or since reset()).
    int count();
    void reset();

  private:
    int fd_ = -1;
    QByteArray name_;
    int count_ = 0;
};

}  // namespace sorvel::test
