/*
 * Writes crash reports to files, either from ordinary code through Qt or from a signal handler
 * using only fixed buffers and raw system calls. prepare must run first, on the main thread: it
 * creates the directory and copies its encoded path and the current UTC offset into static
 * storage. crashDirectory, saveCrashLog, writeFromSignal and formatLocalTime then read that
 * storage. The signal path builds the file name from formatLocalTime and civilFromDays, lets a
 * caller callback write the body with the crashwrite helpers, and renames a temporary file into
 * place.
 */
#include "foundation/crash/MMCrashFileTool.h"

#include "platform/AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

namespace sorvel {

namespace {

// Fixed storage for what a signal handler needs; filled by prepare() on the main thread before any handler
// can run.
constexpr size_t kPathCapacity = 4096;
// Empty until prepare succeeds; a zero first byte is how the other functions tell that nothing is
// prepared.
char preparedDirectory[kPathCapacity] = {};
// Taken once in prepare, so every later report uses this offset even if the zone's offset changes
// afterwards.
long long preparedUtcOffsetSeconds = 0;

size_t length(const char* text) {
    size_t n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    return n;
}

// Appends `text` to `buffer` (holding `used` bytes) without passing `capacity`; false when it does not fit.
bool append(char* buffer, size_t capacity, size_t& used, const char* text) {
    const size_t n = length(text);
    // The +1 keeps room for the terminator: with capacity 4096 and 4090 bytes used, a 5-byte text
    // fits exactly, while a 6-byte one fails and leaves the buffer unchanged.
    if (used + n + 1 > capacity) {
        return false;
    }
    std::memcpy(buffer + used, text, n);
    used += n;
    buffer[used] = '\0';
    return true;
}

void twoDigits(char* out, int value) {
    // Only the last two digits are written, so 123 gives "23".
    out[0] = static_cast<char>('0' + value / 10 % 10);
    out[1] = static_cast<char>('0' + value % 10);
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian calendar), without any library call.
void civilFromDays(long long days, long long& year, int& month, int& day) {
    // Shifts the epoch to 0000-03-01 so that each year ends with February and the leap day falls
    // last. For days 0 the steps give era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306 and
    // monthIndex 10, hence 1970-01-01.
    days += 719468;
    // Floor division for negative days; each era is 400 years of 146097 days.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

namespace crashwrite {

// Loops because write may take only part of the text; stops silently on an error or a zero-byte
// write.
void text(int fd, const char* text) {
    size_t remaining = length(text);
    while (remaining > 0) {
        const ssize_t written = ::write(fd, text, remaining);
        if (written <= 0) {
            return;
        }
        text += written;
        remaining -= static_cast<size_t>(written);
    }
}

// Collects the digits lowest first, then reverses them; 24 bytes hold the 20 digits of the largest
// value plus the terminator.
void number(int fd, unsigned long long value) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    char out[24];
    for (int i = 0; i < n; ++i) {
        out[i] = digits[n - 1 - i];
    }
    out[n] = '\0';
    text(fd, out);
}

}  // namespace crashwrite

bool MMCrashFileTool::prepare(const QString& absolutePath) {
    // The path is cleaned before encoding, and an encoded path too long for the fixed buffer and
    // its terminator is refused rather than cut.
    const QByteArray encoded = QFile::encodeName(QDir::cleanPath(absolutePath));
    if (encoded.isEmpty() || static_cast<size_t>(encoded.size()) + 1 > kPathCapacity ||
        AppPaths::ensureDir(absolutePath).isEmpty()) {  // every level it creates is private
        return false;
    }
    std::memcpy(preparedDirectory, encoded.constData(), static_cast<size_t>(encoded.size()));
    preparedDirectory[encoded.size()] = '\0';
    preparedUtcOffsetSeconds = QDateTime::currentDateTime().offsetFromUtc();
    return true;
}

QString MMCrashFileTool::crashDirectory() {
    if (preparedDirectory[0] == '\0') {
        return {};
    }
    const QString path = QFile::decodeName(preparedDirectory);
    // Recreates the directory if it was removed after prepare, and returns empty when that fails.
    return QDir().mkpath(path) ? path : QString();
}

bool MMCrashFileTool::saveCrashLog(const QString& report, const QString& fileName) {
    const QString directory = crashDirectory();
    if (report.isEmpty() || directory.isEmpty()) {
        return false;
    }
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The name carries the local time to the second, so two reports of the same kind within one
    // second share a name and the later replaces the earlier.
    const QString name = fileName.isEmpty() ? QStringLiteral("Crash %1.log").arg(time)
                                            : QStringLiteral("%1 %2.log").arg(fileName, time);
    QSaveFile file(directory + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.setPermissions(AppPaths::kPrivateFile);
    file.write(report.toUtf8());
    // QSaveFile writes to a temporary file that commit renames into place, so a failed write
    // leaves no partial report; commit's result is the return value.
    return file.commit();
}

void MMCrashFileTool::formatLocalTime(long long epochSeconds, char* out) {
    const long long local = epochSeconds + preparedUtcOffsetSeconds;
    // Division truncates toward zero, so a negative remainder moves the date back a day: a local
    // value of -1 gives days -1 and 86399 seconds, which is 1969-12-31 23:59:59.
    long long days = local / 86400;
    long long secondsOfDay = local % 86400;
    if (secondsOfDay < 0) {
        secondsOfDay += 86400;
        --days;
    }
    long long year = 0;
    int month = 0;
    int day = 0;
    civilFromDays(days, year, month, day);
    // yyyy-MM-dd HH:mm:ss
    out[0] = static_cast<char>('0' + year / 1000 % 10);
    // Only the year's last four digits are written, which keeps the text at 19 characters.
    out[1] = static_cast<char>('0' + year / 100 % 10);
    twoDigits(out + 2, static_cast<int>(year % 100));
    out[4] = '-';
    twoDigits(out + 5, month);
    out[7] = '-';
    twoDigits(out + 8, day);
    out[10] = ' ';
    twoDigits(out + 11, static_cast<int>(secondsOfDay / 3600));
    out[13] = ':';
    twoDigits(out + 14, static_cast<int>(secondsOfDay / 60 % 60));
    out[16] = ':';
    twoDigits(out + 17, static_cast<int>(secondsOfDay % 60));
    out[19] = '\0';
}

void MMCrashFileTool::writeFromSignal(const char* fileName, void (*writeBody)(int fd, void* context),
                                      void* context) {
    if (preparedDirectory[0] == '\0') {
        return;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // 19 characters of time text plus the terminator, as formatLocalTime requires.
    char time[20];
    formatLocalTime(now.tv_sec, time);

    char temporary[kPathCapacity];
    char final[kPathCapacity];
    size_t temporaryUsed = 0;
    size_t finalUsed = 0;
    // Both paths are built in full before the disk is touched; if either would exceed
    // kPathCapacity, nothing is written.
    if (!append(temporary, sizeof temporary, temporaryUsed, preparedDirectory) ||
        !append(temporary, sizeof temporary, temporaryUsed, "/.crash-report.tmp") ||
        !append(final, sizeof final, finalUsed, preparedDirectory) ||
        !append(final, sizeof final, finalUsed, "/") ||
        !append(final, sizeof final, finalUsed, fileName[0] != '\0' ? fileName : "Crash") ||
        !append(final, sizeof final, finalUsed, " ") || !append(final, sizeof final, finalUsed, time) ||
        !append(final, sizeof final, finalUsed, ".log")) {
        return;
    }
    ::mkdir(preparedDirectory, 0700);
    // The mkdir above recreates the directory if it was removed since prepare; its result is
    // ignored because an existing directory is the usual case. The body goes to a fixed temporary
    // name and becomes the report only through the rename.
    const int fd = ::open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    // fsync runs before rename so the content is on disk before the final name appears.
    writeBody(fd, context);
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary, final);
}

}  // namespace sorvel
