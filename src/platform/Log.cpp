/*
 * Formats one timestamped log line and hands it, under one process-wide lock, to a test sink when
 * one is set or otherwise to standard output. The lock keeps lines from different threads whole
 * and guards replacing the sink.
 */
#include "platform/Log.h"

#include "platform/MainThread.h"
#include "platform/Scheduler.h"
#include "platform/Seam.h"

#include <QDateTime>

#include <cstdio>
#include <mutex>

namespace sorvel::log {
namespace {
std::mutex& lineMutex() {
    static std::mutex mutex;
    return mutex;
}
std::function<void(const QString&)>& sink() {
    static std::function<void(const QString&)> current;
    return current;
}

QDateTime eventTime() {
    if (isMainThread()) {
        // The Scheduler is read only on the main thread; other threads, or a main thread with no
        // Scheduler available, use the system clock.
        if (const Scheduler* scheduler = Seam<Scheduler>::tryGet()) {
            return scheduler->now();
        }
    }
    return QDateTime::currentDateTime();
}
}  // namespace

void write(const char* function, int line, const QString& message) {
    const QString time = eventTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const QString text = '[' + time + QString::asprintf("] %s [第%d行] ", function, line) + message + '\n';
    // The text is built before locking, so only the output itself is serialised.
    std::lock_guard<std::mutex> lock(lineMutex());
    if (sink()) {
        sink()(text);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

void setSinkForTesting(std::function<void(const QString& line)> newSink) {
    std::lock_guard<std::mutex> lock(lineMutex());
    sink() = std::move(newSink);
}

}  // namespace sorvel::log
