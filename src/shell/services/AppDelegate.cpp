#include "shell/services/AppDelegate.h"

#include "platform/SharedInstance.h"

#include <QApplication>

namespace sorvel {

AppDelegate* AppDelegate::shared() {
    return &SharedInstance<AppDelegate>::get();
}

HomeWindowController* AppDelegate::homeWc() {
    if (!homeWc_) {
        homeWc_ = std::make_unique<HomeWindowController>();
    }
    return homeWc_.get();
}

void AppDelegate::openApp() {
    QWidget* window = homeWc()->window();
    window->showNormal();
    window->raise();
    window->activateWindow();
}

void AppDelegate::exitApp() {
    QApplication::quit();
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows) {
    QWidget* window = homeWc()->window();
    if (!hasVisibleWindows) {
        window->show();
    }
    // The desktop does not raise a program that asks to be reopened, as the system does for a launched one.
    window->raise();
    window->activateWindow();
    return true;
}

}  // namespace sorvel
