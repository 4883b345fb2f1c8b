/*
 * Covers the dark-mode manager, which reads the appearance from a SystemAppearance installed
 * through Seam and runs per-receiver light or dark actions registered with excuteLight. A fake
 * appearance source is installed per test, and its announce calls stand in for system changes.
 * ActionLog records which action ran and with which receiver. The tests check that registration
 * runs the current action once and that only actual changes rerun actions. They also check that
 * every announcement is signalled and logged, that a registration ends with its receiver, and that
 * actions registered from another thread run on the main thread.
 */
#include "fakes/FakeSystemAppearance.h"
#include "foundation/DarkModeManager.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QThread>

#include <memory>

using sorvel::DarkModeManager;
using sorvel::Seam;
using sorvel::SystemAppearance;
using sorvel::test::FakeSystemAppearance;

namespace {

// Records which action ran, with which receiver, in order.
struct ActionLog {
    QStringList runs;
    QList<QObject*> receivers;
    // Registers both actions for the receiver. Each appends its name and the receiver it was
    // given, so order and argument are checked together.
    void attach(QObject* receiver) {
        sorvel::excuteLight<QObject>(
            receiver,
            [this](QObject* r) {
                runs << "light";
                receivers << r;
            },
            [this](QObject* r) {
                runs << "dark";
                receivers << r;
            });
    }
};

// Replaces the appearance source and sets the starting appearance before the manager reads it. The
// fake is returned so a test can announce later changes.
FakeSystemAppearance& installAppearance(bool dark) {
    auto& fake = Seam<SystemAppearance>::install(std::make_unique<FakeSystemAppearance>());
    fake.dark = dark;
    return fake;
}

}  // namespace

TEST(DarkModeManager, RegistrationRunsTheFittingActionOnceWithTheReceiver) {
    for (const bool dark : {true, false}) {
        installAppearance(dark);
        // shared() is touched before registering so the manager exists with the installed
        // appearance. The restart at the end of each pass keeps the next pass from seeing this
        // pass's manager.
        DarkModeManager::shared();
        QObject receiver;
        ActionLog log;
        log.attach(&receiver);
        EXPECT_EQ(log.runs, QStringList{dark ? "dark" : "light"});
        EXPECT_EQ(log.receivers, QList<QObject*>{&receiver});
        sorvel::test::TestEnvironment::restartProgram();
    }
}

TEST(DarkModeManager, OnlyRealChangesRunAnAction) {
    auto& desktop = installAppearance(false);
    QObject receiver;
    ActionLog log;
    log.attach(&receiver);
    // Starting light, the trace is: light at registration, the repeated false ignored, dark, the
    // repeated true ignored, then light, for three runs.
    desktop.announce(false);  // the same appearance again
    desktop.announce(true);
    desktop.announce(true);
    desktop.announce(false);
    EXPECT_EQ(log.runs, (QStringList{"light", "dark", "light"}));
    EXPECT_FALSE(DarkModeManager::shared()->systemDarkMode());
}

TEST(DarkModeManager, EveryAssignmentIsAnnouncedAndLogged) {
    auto& desktop = installAppearance(true);
    QStringList lines;
    sorvel::log::setSinkForTesting([&](const QString& line) { lines << line; });
    int assignments = 0;
    // Unlike the actions, systemDarkModeAssigned fires on each announce, even the first true on a
    // source already dark, giving 2.
    QObject::connect(DarkModeManager::shared(), &DarkModeManager::systemDarkModeAssigned,
                     [&](bool) { ++assignments; });
    desktop.announce(true);
    desktop.announce(false);
    EXPECT_EQ(assignments, 2);
    ASSERT_EQ(lines.size(), 2);
    // Each announcement writes one log line, and the expected texts differ with the assigned mode.
    EXPECT_TRUE(lines[0].contains("黑夜模式")) << qPrintable(lines[0]);
    EXPECT_TRUE(lines[1].contains("正常模式")) << qPrintable(lines[1]);
}

TEST(DarkModeManager, ARegistrationEndsWithItsReceiver) {
    auto& desktop = installAppearance(false);
    ActionLog log;
    auto receiver = std::make_unique<QObject>();
    log.attach(receiver.get());
    // Destroying the receiver ends its registration, so the later change to dark adds nothing
    // after the initial light run.
    receiver.reset();
    desktop.announce(true);
    EXPECT_EQ(log.runs, QStringList{"light"});
}

TEST(DarkModeManager, AMissingActionIsSkipped) {
    auto& desktop = installAppearance(false);
    QObject receiver;
    int darkRuns = 0;
    // A null light action is skipped at registration, while the dark action still runs when the
    // change to dark arrives.
    sorvel::excuteLight<QObject>(&receiver, nullptr, [&](QObject*) { ++darkRuns; });
    desktop.announce(true);
    EXPECT_EQ(darkRuns, 1);
}

TEST(DarkModeManager, WithoutAnAppearanceSourceEverythingIsLight) {
    // No appearance source is installed in this test, so the manager reports light and
    // registration runs the light action.
    EXPECT_FALSE(DarkModeManager::shared()->systemDarkMode());
    QObject receiver;
    ActionLog log;
    log.attach(&receiver);
    EXPECT_EQ(log.runs, QStringList{"light"});
}

TEST(DarkModeManager, ActionsOfAnotherThreadsReceiverRunOnTheMainThread) {
    auto& desktop = installAppearance(true);
    DarkModeManager::shared();
    QThread worker;
    worker.start();
    auto* receiver = new QObject;
    receiver->moveToThread(&worker);
    QList<QThread*> threads;
    QThread* registered = nullptr;
    // Registration happens on the worker thread, and the blocking connection waits until it is
    // done, so registered records that thread.
    QMetaObject::invokeMethod(
        receiver,
        [&] {
            registered = QThread::currentThread();
            sorvel::excuteLight<QObject>(
                receiver, [&](QObject*) { threads << QThread::currentThread(); },
                [&](QObject*) { threads << QThread::currentThread(); });
        },
        Qt::BlockingQueuedConnection);
    EXPECT_EQ(registered, &worker);
    // The initial action reaches the main thread asynchronously, hence the wait. The later change
    // has run its action on the main thread by the time announce returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return threads.size() == 1; }, 2000));
    desktop.announce(false);
    ASSERT_EQ(threads.size(), 2);
    EXPECT_EQ(threads[0], QThread::currentThread());
    EXPECT_EQ(threads[1], QThread::currentThread());
    // deleteLater lets the worker thread delete its own object before the thread is stopped.
    receiver->deleteLater();
    worker.quit();
    worker.wait();
}

TEST(DarkModeManager, TheManagersOwnActionsRunAtEveryAssignment) {
    auto& desktop = installAppearance(false);
    QStringList runs;
    // The manager's own excuteLight takes no receiver. Its actions run at registration and again
    // at every announcement, including a repeated light one, hence light, light, dark.
    DarkModeManager::shared()->excuteLight([&] { runs << "light"; }, [&] { runs << "dark"; });
    desktop.announce(false);
    desktop.announce(true);
    EXPECT_EQ(runs, (QStringList{"light", "light", "dark"}));
}
