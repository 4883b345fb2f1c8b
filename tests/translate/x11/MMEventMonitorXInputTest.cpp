#include "platform/Seam.h"
#include "platform/linux/XInputGlobalInput.h"
#include "support/Xdotool.h"
#include "translate/events/MMEventMonitor.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <vector>

using namespace sorvel;

namespace {

// Another program's user moving the mouse. Only relative moves come as device motion; an absolute
// "mousemove" warps the pointer, which is no motion of the mouse and reaches no monitor.
using test::xdotool;

struct Recorder {
    std::vector<InputEvent> events;
    int count(InputEventType type) const {
        int n = 0;
        for (const InputEvent& e : events)
            n += e.type == type;
        return n;
    }
    MMEventMonitor::Handler handler() {
        return [this](const InputEvent& e) { events.push_back(e); };
    }
};

constexpr quint64 buttonsAndDrags =
    inputEventMask(InputEventType::LeftMouseDown) | inputEventMask(InputEventType::LeftMouseUp) |
    inputEventMask(InputEventType::LeftMouseDragged) | inputEventMask(InputEventType::RightMouseDown);

class GlobalMonitorOnX : public testing::Test {
  protected:
    void SetUp() override {
        Seam<GlobalInput>::install(std::make_unique<XInputGlobalInput>());
        window.setGeometry(100, 100, 200, 150);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        xdotool({"mousemove", "900", "600"});
        local = MMEventMonitor::localMonitorWithEvent(buttonsAndDrags, localSeen.handler());
        global = MMEventMonitor::globalMonitorWithEvent(buttonsAndDrags, globalSeen.handler());
        local->start();
        global->start();
        ASSERT_NE(global->globalMonitor(), 0);
    }
    // Lets the events that are still on their way arrive, so that a count that should stay at one would
    // show a second delivery.
    static void settle() { QTest::qWait(300); }

    QWidget window;
    Recorder localSeen;
    Recorder globalSeen;
    std::unique_ptr<MMEventMonitor> local;
    std::unique_ptr<MMEventMonitor> global;
};

}  // namespace

TEST_F(GlobalMonitorOnX, AClickOutsideTheProgramReachesOnlyTheGlobalHandlerOnce) {
    xdotool({"mousemove", "700", "500", "click", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return globalSeen.count(InputEventType::LeftMouseUp) == 1; }, 5000));
    settle();
    EXPECT_EQ(globalSeen.count(InputEventType::LeftMouseDown), 1);
    EXPECT_EQ(globalSeen.count(InputEventType::LeftMouseUp), 1);
    EXPECT_EQ(globalSeen.events.front().globalPosition, QPointF(700, 500));
    EXPECT_TRUE(localSeen.events.empty());

    xdotool({"click", "3"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return globalSeen.count(InputEventType::RightMouseDown) == 1; }, 5000));
}

TEST_F(GlobalMonitorOnX, AClickOnTheProgramsWindowReachesOnlyTheLocalHandler) {
    xdotool({"mousemove", "150", "150", "click", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return localSeen.count(InputEventType::LeftMouseUp) == 1; }, 5000));
    settle();
    EXPECT_EQ(localSeen.count(InputEventType::LeftMouseDown), 1);
    EXPECT_EQ(localSeen.events.front().globalPosition, QPointF(150, 150));
    EXPECT_TRUE(globalSeen.events.empty());

    // Once the window is hidden the same place belongs to another program again.
    window.hide();
    QTest::qWait(100);
    xdotool({"click", "1"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return globalSeen.count(InputEventType::LeftMouseUp) == 1; }, 5000));
}

TEST_F(GlobalMonitorOnX, DragsAreReportedAsLeftDraggedAndBelongToWhereThePressWas) {
    xdotool({"mousemove", "600", "400", "mousedown", "1"});
    for (int step = 0; step < 5; ++step)
        xdotool({"mousemove_relative", "10", "4"});
    // Into the program's window while the button is held: still the other program's drag.
    xdotool({"mousemove", "150", "150", "mouseup", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return globalSeen.count(InputEventType::LeftMouseUp) == 1; }, 5000));
    EXPECT_EQ(globalSeen.count(InputEventType::LeftMouseDown), 1);
    EXPECT_GE(globalSeen.count(InputEventType::LeftMouseDragged), 5);
    EXPECT_EQ(globalSeen.events.front().type, InputEventType::LeftMouseDown);
    EXPECT_EQ(globalSeen.events.back().type, InputEventType::LeftMouseUp);

    // A drag that starts on the program's window and leaves it is the program's own.
    globalSeen.events.clear();
    localSeen.events.clear();
    xdotool({"mousemove", "150", "150", "mousedown", "1"});
    xdotool({"mousemove_relative", "300", "300"});
    xdotool({"mousemove_relative", "20", "0", "mouseup", "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return localSeen.count(InputEventType::LeftMouseUp) == 1; }, 5000));
    settle();
    EXPECT_GE(localSeen.count(InputEventType::LeftMouseDragged), 1);
    EXPECT_TRUE(globalSeen.events.empty());
}

TEST_F(GlobalMonitorOnX, AStoppedMonitorHearsNothingAndMotionIsWatchedOnlyWhenAsked) {
    global->stop();
    Recorder moves;
    auto motion =
        MMEventMonitor::globalMonitorWithEvent(inputEventMask(InputEventType::MouseMoved), moves.handler());
    motion->start();
    xdotool({"mousemove", "690", "290"});
    xdotool({"mousemove_relative", "10", "10"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return moves.count(InputEventType::MouseMoved) >= 1; }, 5000));
    xdotool({"click", "1"});
    settle();
    EXPECT_TRUE(globalSeen.events.empty());
    EXPECT_EQ(moves.count(InputEventType::MouseMoved), static_cast<int>(moves.events.size()));
    EXPECT_EQ(moves.events.back().globalPosition, QPointF(700, 300));
    motion->stop();
}

TEST(XInputGlobalInput, NoDisplayMeansNoMonitor) {
    XInputGlobalInput input(":4747");  // no server listens there
    EXPECT_EQ(input.addMonitor(~quint64{0}, [](const InputEvent&) {}), 0);
    input.removeMonitor(1);
}
