#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <type_traits>

namespace sorvel::log {

// Writes one line "[yyyy-MM-dd HH:mm:ss.zzz] function [第line行] message" to standard output, flushed at
// once. The time is the local time of the call: on the main thread the Scheduler's clock (virtual in tests),
// on other threads the system clock, since the Scheduler belongs to the main thread.
void write(const char* function, int line, const QString& message);

// Tests can watch the lines instead of (not in addition to) standard output; pass nullptr to restore it.
void setSinkForTesting(std::function<void(const QString& line)> sink);

inline QString text(const QString& value) {
    return value;
}
inline QString text(const char* value) {
    return QString::fromUtf8(value);
}
inline QString text(const QByteArray& value) {
    return QString::fromUtf8(value);
}
inline QString text(bool value) {
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}
template <class Number, class = std::enable_if_t<std::is_arithmetic_v<Number>>>
QString text(Number value) {
    return QString::number(value);
}

// "uuid:%1" style formatting; every argument is turned into text first, so a "%2" inside an argument is kept.
inline QString format(const QString& message) {
    return message;
}
template <class... Args>
QString format(const QString& pattern, const Args&... args) {
    return pattern.arg(text(args)...);
}

// Lets a line through only when it differs from the last one it let through: for states that are polled
// again and again, so that an unchanged state is logged once and not every time it is asked for.
class ChangedLine {
  public:
    bool isNew(const QString& line) {
        if (line == last_) {
            return false;
        }
        last_ = line;
        return true;
    }
    void forget() { last_.clear(); }

  private:
    QString last_;
};

}  // namespace sorvel::log

// KXLog("message") or KXLog("uuid:%1", value): the program's one way to write a log line.
#define KXLog(...) ::sorvel::log::write(__func__, __LINE__, ::sorvel::log::format(__VA_ARGS__))
