#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QTest>

namespace sorvel::test {

// Real input through the X server's test extension: runs xdotool while this program's event loop keeps
// running, as it does while a user works. Events reach the program in the order in which they happen, and
// they do not pile up while the pointer moves on (positions are read when an event is handled).
inline void xdotool(const QStringList& arguments) {
    QProcess process;
    process.start("xdotool", arguments);
    ASSERT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 5000));
    ASSERT_EQ(process.exitCode(), 0) << qPrintable(arguments.join(' '));
    QTest::qWait(30);
}

// Runs an xdotool query and returns what it printed, without the line end; empty when it failed.
inline QString xdotoolOutput(const QStringList& arguments) {
    QProcess process;
    process.start("xdotool", arguments);
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 5000) ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}  // namespace sorvel::test
