#pragma once

#include <QString>

namespace sorvel {

// The report files of the crash capture: one text file per crash in the crash directory, named after the kind
// of crash and its local time ("Crash(Signal) 2026-12-14 23:41:07.log").
//
// The directory is prepared once, before any crash can happen, because a signal handler may neither allocate
// nor ask the settings where the Documents folder is: `prepare` creates it (private to the user) and keeps
// its absolute path and the local time zone's offset in fixed buffers that `writeFromSignal` uses.
class MMCrashFileTool {
  public:
    static constexpr const char* kDirectoryName = "Crash";

    // Creates `absolutePath` (mode 0700) and remembers it; false when it cannot be created.
    static bool prepare(const QString& absolutePath);
    // The prepared directory, created again when it was removed since; empty when none is prepared or it
    // cannot be created.
    static QString crashDirectory();

    // Writes `report` to "<fileName> <time>.log" ("Crash <time>.log" for an empty name) in the crash
    // directory, atomically and readable by the user only; an existing file of that name is replaced.
    // Nothing is written for an empty report. Not for signal handlers.
    static bool saveCrashLog(const QString& report, const QString& fileName);

    // The report file of a signal, written with async-signal-safe calls only: open(2) of a temporary file in
    // the prepared directory, `writeBody(fd)` fills it, then rename(2) to its final name. Silent on failure.
    static void writeFromSignal(const char* fileName, void (*writeBody)(int fd, void* context),
                                void* context);

    // The file name's time text of a moment (seconds since the epoch) in the zone prepared at `prepare`, as
    // "yyyy-MM-dd HH:mm:ss" into `out` (at least 20 bytes). Async-signal-safe.
    static void formatLocalTime(long long epochSeconds, char* out);
};

// Small async-signal-safe writers for report bodies.
namespace crashwrite {
void text(int fd, const char* text);
void number(int fd, unsigned long long value);
}  // namespace crashwrite

}  // namespace sorvel
