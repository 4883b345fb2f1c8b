/*
 * Tests MMEventMonitor with a fake global input installed in the seam for events from other
 * programs and real Qt windows for the program's own events. A local monitor sees events sent to
 * the program's windows, a global monitor registers a handler with the seam, and the both kind
 * does both. The tests cover repeated start and stop, destruction while installed, swapping
 * handlers and handlers that stop or destroy their own monitor. Masks built by inputEventMask
 * select which event types reach the handler.
 */
#include "fakes/FakeGlobalInput.h"
#include "platform/Seam.h"
#include "translate/events/MMEventMonitor.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <vector>

using namespace sorvel;
using namespace sorvel::test;

namespace {

constexpr quint64 leftDown = inputEventMask(InputEventType::LeftMouseDown);
constexpr quint64 rightDown = inputEventMask(InputEventType::RightMouseDown);

// Assumes the test environment installed a FakeGlobalInput in the seam; the cast does not check
// it.
FakeGlobalInput& globalInput() {
    return static_cast<FakeGlobalInput&>(Seam<GlobalInput>::get());
}

// A shown window that counts the presses it receives, to prove a local monitor lets them through.
struct PressCountingWidget : QWidget {
    PressCountingWidget() {
        resize(120, 80);
        show();
    }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    QWindow* window() { return windowHandle(); }
    int presses = 0;
};

std::vector<InputEventType> typesOf(const std::vector<InputEvent>& events) {
    std::vector<InputEventType> types;
    for (const InputEvent& event : events)
        types.push_back(event.type);
    return types;
}

}  // namespace

// Nothing is installed at construction. A second start must not add a second global handler or
// local filter, and the mask reaches the global side unchanged.
TEST(MMEventMonitor, StartingTwiceKeepsOneInstallationOfEachKind) {
    PressCountingWidget widget;
    std::vector<InputEvent> seen;
    auto monitor =
        MMEventMonitor::bothMonitorWithEvent(leftDown, [&](const InputEvent& e) { seen.push_back(e); });
    EXPECT_EQ(monitor->localMonitor(), nullptr);
    EXPECT_EQ(globalInput().monitorCount(), 0);  // nothing is installed before start

    monitor->start();
    monitor->start();
    EXPECT_NE(monitor->localMonitor(), nullptr);
    EXPECT_EQ(globalInput().monitorCount(), 1);
    EXPECT_EQ(globalInput().watchedMask(), leftDown);

    QTest::mouseClick(widget.window(), Qt::LeftButton, {}, QPoint(10, 10));
    globalInput().send(InputEventType::LeftMouseDown, {700, 400});
    // The first event comes from the click on the program's window and the second from the fake
    // global send, which keeps its screen position.
    ASSERT_EQ(seen.size(), 2u);  // once from the program's window, once from another program
    EXPECT_EQ(seen[1].globalPosition, QPointF(700, 400));

    // A second stop is harmless. After stop, neither local clicks nor global events reach the
    // handler.
    monitor->stop();
    monitor->stop();
    EXPECT_EQ(monitor->localMonitor(), nullptr);
    EXPECT_EQ(monitor->globalMonitor(), 0);
    EXPECT_EQ(globalInput().monitorCount(), 0);
    QTest::mouseClick(widget.window(), Qt::LeftButton, {}, QPoint(10, 10));
    globalInput().send(InputEventType::LeftMouseDown);
    EXPECT_EQ(seen.size(), 2u);
}

// Stop on a monitor that never started does nothing. Destroying a started monitor must remove its
// global handler, so a later send calls nothing.
TEST(MMEventMonitor, StopOnANeverStartedMonitorAndDestructionLeaveNothingInstalled) {
    int calls = 0;
    {
        auto idle = MMEventMonitor::globalMonitorWithEvent(leftDown, [&](const InputEvent&) { ++calls; });
        idle->stop();
        auto started = MMEventMonitor::globalMonitorWithEvent(leftDown, [&](const InputEvent&) { ++calls; });
        started->start();
        EXPECT_EQ(globalInput().monitorCount(), 1);
    }
    // A monitor dropped without stop must not leave a handler behind that refers to freed state.
    EXPECT_EQ(globalInput().monitorCount(), 0);
    globalInput().send(InputEventType::LeftMouseDown);
    EXPECT_EQ(calls, 0);
}

// All three clicks reach the widget, including the right click outside the mask, but only the two
// left presses reach the handler.
TEST(MMEventMonitor, ALocalMonitorNeverSwallowsAndSeesEachPressOnce) {
    PressCountingWidget widget;
    int seen = 0;
    auto monitor = MMEventMonitor::localMonitorWithEvent(leftDown, [&](const InputEvent&) { ++seen; });
    monitor->start();
    QTest::mouseClick(widget.window(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(widget.window(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseClick(widget.window(), Qt::RightButton, {}, QPoint(20, 10));  // not in the mask
    EXPECT_EQ(widget.presses, 3);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(globalInput().monitorCount(), 0);  // a local monitor does not watch other programs
}

// The local side looks up the handler for each event, so setHandler takes effect at once. The
// global side keeps the handler it had at start until start is called again.
TEST(MMEventMonitor, ALocalMonitorCallsTheCurrentHandlerAGlobalOneTheHandlerOfItsStart) {
    PressCountingWidget widget;
    QStringList calls;
    auto local =
        MMEventMonitor::localMonitorWithEvent(leftDown, [&](const InputEvent&) { calls << "local old"; });
    auto global =
        MMEventMonitor::globalMonitorWithEvent(leftDown, [&](const InputEvent&) { calls << "global old"; });
    local->start();
    global->start();
    local->setHandler([&](const InputEvent&) { calls << "local new"; });
    global->setHandler([&](const InputEvent&) { calls << "global new"; });

    QTest::mouseClick(widget.window(), Qt::LeftButton, {}, QPoint(10, 10));
    globalInput().send(InputEventType::LeftMouseDown);
    EXPECT_EQ(calls, (QStringList{"local new", "global old"}));

    calls.clear();
    // Start on a running global monitor installs it again with the current handler and still
    // leaves one registration.
    global->start();
    globalInput().send(InputEventType::LeftMouseDown);
    EXPECT_EQ(calls, QStringList{"global new"});

    // A handler that was taken away: events pass and nothing is called.
    local->setHandler(nullptr);
    QTest::mouseClick(widget.window(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(calls, QStringList{"global new"});
    EXPECT_EQ(widget.presses, 2);
}

// The handler destroys its own monitor while being called. The next click must neither call it nor
// fail, and the global registration must be gone.
TEST(MMEventMonitor, AHandlerMayStopOrDropItsOwnMonitor) {
    PressCountingWidget widget;
    std::unique_ptr<MMEventMonitor> monitor;
    int calls = 0;
    // Every type other than local (0) and global (1) installs both.
    monitor = MMEventMonitor::monitorWithType(7, leftDown | rightDown, [&](const InputEvent&) {
        ++calls;
        monitor.reset();
    });
    monitor->start();
    EXPECT_EQ(globalInput().monitorCount(), 1);
    QTest::mouseClick(widget.window(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(monitor, nullptr);
    EXPECT_EQ(globalInput().monitorCount(), 0);
    QTest::mouseClick(widget.window(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(widget.presses, 2);

    // The outside-click pattern: the global handler stops the monitor that called it.
    auto outside = MMEventMonitor::globalMonitorWithEvent(rightDown, {});
    outside->setHandler([&](const InputEvent&) {
        ++calls;
        outside->stop();
    });
    outside->start();
    globalInput().send(InputEventType::RightMouseDown);
    globalInput().send(InputEventType::RightMouseDown);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(outside->globalMonitor(), 0);
}

// A mask with every bit set lets each event type through, so each case's full sequence of types is
// seen.
TEST(MMEventMonitor, LocalPointerEventsAreTypedByButtonAndHeldButtons) {
    PressCountingWidget widget;
    std::vector<InputEvent> seen;
    auto monitor =
        MMEventMonitor::localMonitorWithEvent(~quint64{0}, [&](const InputEvent& e) { seen.push_back(e); });
    monitor->start();
    QWindow* window = widget.window();

    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<InputEventType> expected;
    };
    const std::vector<Case> cases = {
        {"left click",
         [&] {
             QTest::mouseClick(window, Qt::LeftButton, {}, {5, 5});
         },
         {InputEventType::LeftMouseDown, InputEventType::LeftMouseUp}},
        {"right click",
         [&] {
             QTest::mouseClick(window, Qt::RightButton, {}, {5, 5});
         },
         {InputEventType::RightMouseDown, InputEventType::RightMouseUp}},
        {"middle click",
         [&] {
             QTest::mouseClick(window, Qt::MiddleButton, {}, {5, 5});
         },
         {InputEventType::OtherMouseDown, InputEventType::OtherMouseUp}},
        {"move",
         [&] {
             QTest::mouseMove(window, {30, 30});
         },
         {InputEventType::MouseMoved}},
        {"left drag",
         [&] {
             QTest::mousePress(window, Qt::LeftButton, {}, {5, 5});
             QTest::mouseMove(window, {40, 20});
             QTest::mouseRelease(window, Qt::LeftButton, {}, {40, 20});
         },
         {InputEventType::LeftMouseDown, InputEventType::LeftMouseDragged, InputEventType::LeftMouseUp}},
        {"right drag",
         [&] {
             QTest::mousePress(window, Qt::RightButton, {}, {5, 5});
             QTest::mouseMove(window, {50, 20});
             QTest::mouseRelease(window, Qt::RightButton, {}, {50, 20});
         },
         {InputEventType::RightMouseDown, InputEventType::RightMouseDragged, InputEventType::RightMouseUp}},
        {"double click",
         [&] {
             QTest::mouseDClick(window, Qt::LeftButton, {}, {5, 5});
         },
         {InputEventType::LeftMouseDown, InputEventType::LeftMouseUp, InputEventType::LeftMouseDown,
          InputEventType::LeftMouseUp}},
    };
    for (const Case& c : cases) {
        seen.clear();
        c.act();
        std::vector<InputEventType> types = typesOf(seen);
        // QTest moves the pointer to the click's point first; that move is not what the case is about.
        if (!types.empty() && types.front() == InputEventType::MouseMoved &&
            c.expected.front() != types.front())
            types.erase(types.begin());
        EXPECT_EQ(types, c.expected) << c.what;
    }
    seen.clear();
    // The click point is in window coordinates, but the event must report the screen position that
    // mapToGlobal gives.
    QTest::mouseClick(window, Qt::LeftButton, {}, {60, 30});
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().globalPosition, QPointF(window->mapToGlobal(QPoint(60, 30))));
}

// With global input unavailable, or with no global input installed at all, start installs no
// global handler but still installs the local one.
TEST(MMEventMonitor, AGlobalMonitorOnADesktopWithoutInputEventsInstallsNothing) {
    globalInput().available = false;
    auto monitor = MMEventMonitor::bothMonitorWithEvent(leftDown, [](const InputEvent&) {});
    monitor->start();
    EXPECT_EQ(monitor->globalMonitor(), 0);
    EXPECT_NE(monitor->localMonitor(), nullptr);  // the program's own events still reach it
    Seam<GlobalInput>::uninstall();
    monitor->start();
    EXPECT_EQ(monitor->globalMonitor(), 0);
    monitor->stop();
}
