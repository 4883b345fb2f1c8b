#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QProcess>
#include <QRect>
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

// A left drag from `from` to `to` in relative steps, as a hand moves (an absolute move warps the pointer,
// which reaches no XInput2 monitor as a drag).
inline void dragBetween(QPoint from, QPoint to) {
    xdotool({"mousemove", QString::number(from.x()), QString::number(from.y())});
    xdotool({"mousedown", "1"});
    constexpr int steps = 4;
    const QPoint way = to - from;
    for (int step = 0; step < steps; ++step) {
        const QPoint move = way * (step + 1) / steps - way * step / steps;
        xdotool({"mousemove_relative", "--", QString::number(move.x()), QString::number(move.y())});
    }
    xdotool({"mouseup", "1"});
}

// A left drag over `area` from its left edge to its right one, through its middle.
inline void dragAcross(QRect area) {
    const int y = area.center().y();
    dragBetween({area.left() + 1, y}, {area.left() + 1 + area.width(), y});
}

}  // namespace sorvel::test
