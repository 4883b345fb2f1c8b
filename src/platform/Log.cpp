#include "platform/Log.h"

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
}  // namespace

void write(const char* buildTime, const char* function, int line, const QString& message) {
    const QString text = QString::asprintf("[%s] %s [第%d行] ", buildTime, function, line) + message + '\n';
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
