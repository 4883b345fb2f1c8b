/*
 * Exercises the Scheduler seam three ways: with VirtualScheduler, whose clock moves only through
 * advance(); with Timer on top of it; and with QtScheduler on the real event loop.
 * Seam<Scheduler>::install sets the scheduler for the test and returns a reference to it, which
 * each test then drives directly.
 */
#include "fakes/VirtualScheduler.h"
#include "platform/QtScheduler.h"
#include "platform/Seam.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

using sorvel::Scheduler;
using sorvel::Seam;
using sorvel::Timer;
using sorvel::test::VirtualScheduler;

TEST(VirtualScheduler, RunsDueCallbacksInTimeOrderAndRepeats) {
    auto& clock = Seam<Scheduler>::install(std::make_unique<VirtualScheduler>());
    QStringList calls;
    clock.after(1000, [&] { calls << QString("1s@%1").arg(clock.monotonicMs()); });
    clock.after(500, [&] { calls << QString("0.5s@%1").arg(clock.monotonicMs()); });
    const auto repeating = clock.every(400, [&] { calls << QString("tick@%1").arg(clock.monotonicMs()); });

    // advance(999) reaches 999. The 400 ms repeat fires at 400 and 800, and the 500 ms one-shot
    // fires between them. The 1000 ms one-shot waits for the next millisecond.
    clock.advance(999);
    EXPECT_EQ(calls, (QStringList{"tick@400", "0.5s@500", "tick@800"}));
    clock.advance(1);
    EXPECT_EQ(calls.last(), "1s@1000");
    clock.cancel(repeating);
    // After the cancel only the four earlier calls remain, and the clock reads 999 + 1 + 10000 =
    // 11000.
    clock.advance(10000);
    EXPECT_EQ(calls.size(), 4);
    EXPECT_EQ(clock.monotonicMs(), 11000);
}

TEST(VirtualScheduler, CallbacksMayScheduleAndCancel) {
    auto& clock = Seam<Scheduler>::install(std::make_unique<VirtualScheduler>());
    int fired = 0;
    Scheduler::Handle second = 0;
    clock.after(100, [&] {
        ++fired;
        second = clock.after(100, [&] { ++fired; });
    });
    // The inner callback is scheduled during advance for time 200, still inside the 250 window, so
    // it fires in the same advance.
    clock.advance(250);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(clock.isActive(second));
}

TEST(Timer, RestartReplacesAndDestructionCancels) {
    auto& clock = Seam<Scheduler>::install(std::make_unique<VirtualScheduler>());
    int fired = 0;
    {
        Timer timer;
        timer.start(1000, [&] { fired += 1; });
        clock.advance(500);
        // Restarting at 500 drops the first callback, which was due at 1000. The new one is due at
        // 1500, hence nothing at 1400 and 10 at 1500.
        timer.start(1000, [&] { fired += 10; });
        clock.advance(900);
        EXPECT_EQ(fired, 0);
        EXPECT_TRUE(timer.isActive());
        clock.advance(100);
        EXPECT_EQ(fired, 10);
        EXPECT_FALSE(timer.isActive());
        timer.start(100, [&] { fired += 100; });
    }
    clock.advance(1000);
    EXPECT_EQ(fired, 10);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(QtScheduler, FiresOnTheEventLoopAndCancels) {
    auto& scheduler = Seam<Scheduler>::install(std::make_unique<sorvel::QtScheduler>());
    int single = 0;
    int repeated = 0;
    int cancelled = 0;
    scheduler.after(20, [&] { ++single; });
    const auto repeating = scheduler.every(10, [&] { ++repeated; });
    const auto dropped = scheduler.after(20, [&] { ++cancelled; });
    scheduler.cancel(dropped);
    EXPECT_TRUE(QTest::qWaitFor([&] { return single == 1 && repeated >= 3; }, 5000));
    scheduler.cancel(repeating);
    EXPECT_FALSE(scheduler.isActive(repeating));
    // The extra 50 ms of event processing shows that the one-shot ran only once and the cancelled
    // call never ran.
    QTest::qWait(50);
    EXPECT_EQ(single, 1);
    EXPECT_EQ(cancelled, 0);
}
