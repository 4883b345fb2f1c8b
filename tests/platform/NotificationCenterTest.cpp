/*
 * Tests check the notification center returned by defaultCenter(): observers registered under a
 * name are called in the order they were added, and a token or a context QObject removes them. A
 * post made on another thread is delivered later on the main thread. The observers from each test
 * stay registered on the shared center unless they are removed.
 */
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTest>
#include <QThread>

using sorvel::Notification;
using sorvel::NotificationCenter;

TEST(NotificationCenter, DeliversByNameInOrderAndStopsAfterRemoval) {
    auto& center = NotificationCenter::defaultCenter();
    QStringList seen;
    const auto first = center.addObserver("RefreshViewNotification", [&](const Notification& n) {
        seen << "first:" + n.userInfo.value("message").toString();
    });
    // Observers of one name are called in the order they were added, and observers of another name
    // are not called.
    center.addObserver("RefreshViewNotification", [&](const Notification&) { seen << "second"; });
    center.addObserver("OtherNotification", [&](const Notification&) { seen << "other"; });

    center.post("RefreshViewNotification", {{"message", "hi"}});
    EXPECT_EQ(seen, (QStringList{"first:hi", "second"}));

    center.removeObserver(first);
    center.post("RefreshViewNotification");
    EXPECT_EQ(seen, (QStringList{"first:hi", "second", "second"}));
}

TEST(NotificationCenter, ObserverWithContextGoesAwayWithIt) {
    auto& center = NotificationCenter::defaultCenter();
    int calls = 0;
    auto* context = new QObject;
    // Deleting the context removes its observer, so the observer count for N drops to zero.
    center.addObserver("N", context, [&](const Notification&) { ++calls; });
    center.post("N");
    delete context;
    center.post("N");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount("N"), 0);
}

TEST(NotificationCenter, AnObserverMayRemoveItselfWhileBeingCalled) {
    auto& center = NotificationCenter::defaultCenter();
    int calls = 0;
    NotificationCenter::Token self = 0;
    self = center.addObserver("N", [&](const Notification&) {
        ++calls;
        // The observer removes itself during its own call, so the second post does not reach it.
        center.removeObserver(self);
    });
    center.post("N");
    center.post("N");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, APostFromAnotherThreadArrivesOnTheMainThread) {
    auto& center = NotificationCenter::defaultCenter();
    QThread* deliveredOn = nullptr;
    center.addObserver("N", [&](const Notification&) { deliveredOn = QThread::currentThread(); });
    std::unique_ptr<QThread> worker(QThread::create([&] { center.post("N"); }));
    worker->start();
    worker->wait();
    // Nothing runs on the worker itself. qWaitFor turns the event loop until delivery happens on
    // the main thread.
    EXPECT_EQ(deliveredOn, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return deliveredOn != nullptr; }, 2000));
    EXPECT_EQ(deliveredOn, QThread::currentThread());
}
