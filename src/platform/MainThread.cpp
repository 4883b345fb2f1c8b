/*
 * Decides whether the caller is on the Qt application's thread and moves work onto that thread by
 * queueing it through the application object's event loop.
 */
#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace sorvel {

bool isMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void runOnMainThread(std::function<void()> work) {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object there is no event loop to queue on, so the work is dropped
    // without being called.
    if (!app) {
        return;
    }
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void runOnMainThreadNowOrLater(std::function<void()> work) {
    if (isMainThread()) {
        work();
    } else {
        runOnMainThread(std::move(work));
    }
}

}  // namespace sorvel
