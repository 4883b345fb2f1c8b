/*
 * Keeps one shared record of whether the system appearance is dark and sends every assignment of
 * it out through a signal. Construction reads the SystemAppearance seam once and registers for its
 * change callbacks; each callback reads the seam again and reassigns the value. Listeners either
 * use the manager's excuteLight, which reacts to every assignment, or observeAppearance, which
 * drops repeated values and ties delivery to an owner's lifetime on the main thread.
 */
#include "foundation/DarkModeManager.h"

#include "platform/Log.h"
#include "platform/Seam.h"
#include "platform/SharedInstance.h"
#include "platform/SystemAppearance.h"

#include <QCoreApplication>

namespace sorvel {

DarkModeManager* DarkModeManager::shared() {
    return &SharedInstance<DarkModeManager>::get();
}

DarkModeManager::DarkModeManager() {
    // fetch emits while the manager is still being constructed, before anything can connect, so
    // only the stored value matters at that point.
    fetch();
    monitor();
}

void DarkModeManager::setSystemDarkMode(bool dark) {
    systemDarkMode_ = dark;
    emit systemDarkModeAssigned(dark);
}

void DarkModeManager::fetch() {
    SystemAppearance* appearance = Seam<SystemAppearance>::tryGet();
    setSystemDarkMode(appearance && appearance->prefersDark());
}

void DarkModeManager::monitor() {
    if (SystemAppearance* appearance = Seam<SystemAppearance>::tryGet()) {
        // The callback may stay inside the seam after the manager is gone; the QPointer turns such
        // a late call into a no-op.
        QPointer<DarkModeManager> self(this);
        appearance->startMonitoring([self] {
            if (self) {
                self->updateDarkMode();
            }
        });
    }
}

void DarkModeManager::updateDarkMode() {
    SystemAppearance* appearance = Seam<SystemAppearance>::tryGet();
    const bool dark = appearance && appearance->prefersDark();
    KXLog(dark ? "黑夜模式" : "正常模式");
    setSystemDarkMode(dark);
}

void DarkModeManager::excuteLight(std::function<void()> light, std::function<void()> dark) {
    auto run = [light = std::move(light), dark = std::move(dark)](bool isDark) {
        const auto& action = isDark ? dark : light;
        if (action) {
            action();
        }
    };
    // The action runs once for the present value before connecting, so the caller gets a result
    // even if no assignment follows; the manager is the connection's context, so the connection
    // lasts as long as the manager does.
    run(systemDarkMode_);
    connect(this, &DarkModeManager::systemDarkModeAssigned, this, run);
}

namespace detail {

void observeAppearance(QObject* owner, std::function<void(bool dark)> apply) {
    DarkModeManager* manager = DarkModeManager::shared();
    // The optional is shared, so every copy of deliver (the connection and the queued call) checks
    // the same last value; it starts empty, so the first delivery always applies.
    auto last = std::make_shared<std::optional<bool>>();
    auto deliver = [last, apply = std::move(apply)](bool dark) {
        if (*last == dark) {
            return;  // an assignment that repeats the value is no change
        }
        *last = dark;
        apply(dark);
    };
    // The owner is the connection's context, so the observation ends with it. Actions run on the main thread,
    // so the connection's context must live there; otherwise a guard object there stands in for the owner.
    QObject* context = owner;
    QThread* mainThread = QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr;
    if (mainThread && owner->thread() != mainThread) {
        // The guard has no parent; it is removed through deleteLater when the owner is destroyed.
        auto* guard = new QObject;
        guard->moveToThread(mainThread);
        QObject::connect(owner, &QObject::destroyed, guard, &QObject::deleteLater);
        context = guard;
    }
    QObject::connect(manager, &DarkModeManager::systemDarkModeAssigned, context, deliver);
    // On the manager's thread the current value is applied at once; otherwise it is read now and
    // queued to the context, where the repeat check stops a second apply if a signal has already
    // delivered the same value.
    if (QThread::currentThread() == manager->thread()) {
        deliver(manager->systemDarkMode());
    } else {
        const bool current = manager->systemDarkMode();
        QMetaObject::invokeMethod(
            context, [deliver, current] { deliver(current); }, Qt::QueuedConnection);
    }
}

}  // namespace detail

}  // namespace sorvel
