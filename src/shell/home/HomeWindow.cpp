/*
 * Turns a plain top-level widget into the frameless home window and finds the controller that
 * fills it.
 */
#include "shell/home/HomeWindow.h"

#include "shell/home/HomeViewController.h"
#include "shell/services/AppDelegate.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace sorvel {

HomeViewController* fillHomeWindow(QWidget* window) {
    // A window that already holds a controller returns it unchanged, so a repeated call builds
    // nothing twice.
    if (auto* existing = window->findChild<HomeViewController*>()) {
        return existing;
    }
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    placeHomeWindowAtDefault(window);
    auto* controller = new HomeViewController(window);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(controller);
    return controller;
}

void placeHomeWindowAtDefault(QWidget* window) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window->resize(qRound(screen.width() * 0.8), qRound(screen.height() * 0.7));
    // Example: a 1920x1080 screen gives a 1536x756 window, moved so its centre meets the screen's.
    window->move(screen.center() - window->rect().center());
}

HomeViewController* homeVc() {
    // findChild gives null until fillHomeWindow has filled that window.
    return AppDelegate::shared()->homeWc()->window()->findChild<HomeViewController*>();
}

}  // namespace sorvel
