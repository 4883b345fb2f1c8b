#pragma once

#include <QDateTime>
#include <QString>

namespace sorvel {

// This run's log file, Documents/Log/<launch time>.log: created with its seed when missing (a second launch
// in the same second appends to the first one's file), private to the user. Unless standard output is a
// terminal, standard output and standard error are appended to it from then on. The folder keeps the newest
// kKeptRunLogs run logs, this run's always among them.
class LogFile {
  public:
    static constexpr const char* kSeed = "Linux 日志\n\n";
    static constexpr int kKeptRunLogs = 30;

    // "yyyy-MM-dd HH:mm:ss.log" of the launch time (24-hour clock, local time).
    static QString fileNameFor(const QDateTime& launchTime);
    static QString pathFor(const QDateTime& launchTime);

    // Returns the path, also when the folder or file cannot be made (that is only logged). Needs no other
    // service of the program, so that it can come before anything else logs.
    static QString redirectNSlogToDocumentFolder(const QDateTime& launchTime = QDateTime::currentDateTime());
};

}  // namespace sorvel
