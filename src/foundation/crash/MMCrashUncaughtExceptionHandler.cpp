/*
 * Replaces the C++ termination handler with one that saves a report of the current exception
 * through MMCrashFileTool::saveCrashLog, then passes control to the termination handler installed
 * before. reportOfCurrentException builds the report from the demangled type name, the message and
 * a backtrace.
 */
#include "foundation/crash/MMCrashUncaughtExceptionHandler.h"

#include "foundation/crash/MMCrashFileTool.h"
#include "foundation/crash/MMCrashSignalExceptionHandler.h"

#include <QStringList>

#include <cxxabi.h>
#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace sorvel {

namespace {

std::terminate_handler previousHandler = nullptr;

QString demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                     &std::free);
    // Falls back to the raw name when demangling fails or returns null.
    return QString::fromUtf8(status == 0 && text ? text.get() : name);
}

QString callStack() {
    void* frames[128];
    const int count = ::backtrace(frames, 128);
    // backtrace_symbols returns one block that is freed once; when it returns null, the loop adds
    // nothing and the stack text is empty.
    std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count), &std::free);
    QStringList lines;
    for (int i = 0; symbols && i < count; ++i) {
        lines << QString::fromUtf8(symbols.get()[i]);
    }
    return lines.join(QLatin1Char('\n'));
}

[[noreturn]] void onTerminate() {
    const QString report = MMCrashUncaughtExceptionHandler::reportOfCurrentException();
    // When terminate runs with no active exception, the report is empty and saveCrashLog writes
    // nothing.
    MMCrashFileTool::saveCrashLog(report, QStringLiteral("Crash(Uncaught)"));
    // The handler before (by default the one that prints the exception and aborts) ends the process; the
    // abort is not a second crash to report.
    MMCrashSignalExceptionHandler::resetToDefault();
    if (previousHandler != nullptr) {
        previousHandler();
    }
    ::kill(::getpid(), SIGKILL);
    // Reached only when there is no earlier handler or it returns; abort keeps the function
    // noreturn.
    std::abort();
}

}  // namespace

void MMCrashUncaughtExceptionHandler::registerHandler() {
    std::terminate_handler previous = std::set_terminate(onTerminate);
    // Registering twice would otherwise record onTerminate itself, and it would then call itself.
    if (previous != onTerminate) {
        previousHandler = previous;
    }
}

QString MMCrashUncaughtExceptionHandler::reportOfCurrentException() {
    const std::exception_ptr current = std::current_exception();
    if (!current) {
        return {};
    }
    const std::type_info* type = abi::__cxa_current_exception_type();
    const QString name = type != nullptr ? demangled(type->name()) : QStringLiteral("unknown");
    QString reason;
    try {
        // Rethrowing lets the catch clauses read what() from the exception_ptr; a type not derived
        // from std::exception gets a fixed text instead.
        std::rethrow_exception(current);
    } catch (const std::exception& exception) {
        reason = QString::fromUtf8(exception.what());
    } catch (...) {
        reason = QStringLiteral("(not a standard exception)");
    }
    return QStringLiteral(
               "========uncaughtException异常错误报告========\nname:%1\nreason:\n%2\ncallStackSymbols:\n%3")
        .arg(name, reason, callStack());
}

}  // namespace sorvel
