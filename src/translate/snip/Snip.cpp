/*
 * Runs one snip at a time over every screen. Starting it makes one window controller per screen,
 * and each controller grabs and freezes its own screen. It then turns on global pointer monitors
 * and screen-change observers. Pointer movement decides which window is current, raised and
 * showing the magnifier. Any controller's end block, a right click, Escape or a screen change ends
 * the snip through stopWithImage, which tears everything down before it calls the completion once.
 * The isSnapshotting_ flag keeps a second start from making windows and makes a cancel with no
 * snip do nothing.
 */
#include "translate/snip/Snip.h"

#include "platform/Log.h"
#include "platform/SharedInstance.h"
#include "translate/events/MMEventMonitor.h"
#include "translate/snip/SnipViewController.h"
#include "translate/snip/SnipWindow.h"
#include "translate/snip/SnipWindowController.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace sorvel {

// Returns the address of the instance kept by SharedInstance, which is a friend because the
// constructor is private.
Snip* Snip::shared() {
    return &SharedInstance<Snip>::get();
}

Snip::Snip() = default;

// Disconnects any observers still left if the instance goes away during a snip.
Snip::~Snip() {
    for (const auto& connection : screenObservers_) {
        QObject::disconnect(connection);
    }
}

void Snip::startWithCompletion(Completion completion) {
    // A start during a snip makes no windows. A non-empty completion replaces the earlier one,
    // which is then never called, and an empty one keeps it.
    if (isSnapshotting_) {
        if (completion) {
            completion_ = std::move(completion);
        }
        return;
    }
    isSnapshotting_ = true;
    completion_ = std::move(completion);
    // Only screens present now get a controller. Screens added later end the snip instead of
    // joining it.
    windowControllers_.clear();
    for (QScreen* screen : QGuiApplication::screens()) {
        auto controller = std::make_unique<SnipWindowController>();
        controller->setStartBlock([](SnipWindowController*) { KXLog("截图开始"); });
        controller->setEndBlock([this](SnipWindowController*, const QImage& image) {
            KXLog("截图结束：%1", image.isNull() ? "失败" : "成功");
            stopWithImage(image);
        });
        controller->captureWithScreen(screen);
        windowControllers_.push_back(std::move(controller));
    }
    // Monitors and observers start only after every window exists. The last call picks the window
    // under the pointer at once instead of waiting for the first movement.
    startMonitors();
    observeScreens();
    mouseMoved();
}

MMEventMonitor* Snip::mouseMoveMonitor() {
    // Created on first use and kept across snips. stopMonitors only stops it, so the next snip
    // starts the same monitor again.
    if (!mouseMoveMonitor_) {
        mouseMoveMonitor_ = MMEventMonitor::bothMonitorWithEvent(inputEventMask(InputEventType::MouseMoved),
                                                                 [this](const InputEvent&) { mouseMoved(); });
    }
    return mouseMoveMonitor_.get();
}

MMEventMonitor* Snip::rightMouseDownMonitor() {
    // A right press anywhere, in this program or others, cancels through stop, which does nothing
    // when no snip runs.
    if (!rightMouseDownMonitor_) {
        rightMouseDownMonitor_ = MMEventMonitor::bothMonitorWithEvent(
            inputEventMask(InputEventType::RightMouseDown), [this](const InputEvent&) { stop(); });
    }
    return rightMouseDownMonitor_.get();
}

void Snip::startMonitors() {
    mouseMoveMonitor()->start();
    rightMouseDownMonitor()->start();
}

void Snip::stopMonitors() {
    // Kept for the next snip; stopping from inside a monitor's own handler (a right click) is safe.
    for (MMEventMonitor* monitor : {mouseMoveMonitor_.get(), rightMouseDownMonitor_.get()}) {
        if (monitor) {
            monitor->stop();
        }
    }
}

void Snip::observeScreens() {
    auto* application = qGuiApp;
    // The context object is the application, so these connections, whose lambdas capture this,
    // would outlive the snip without the disconnects in stopWithImage.
    screenObservers_.push_back(QObject::connect(application, &QGuiApplication::screenAdded, application,
                                                [this](QScreen*) { screenChanged("a screen was added"); }));
    screenObservers_.push_back(QObject::connect(application, &QGuiApplication::screenRemoved, application,
                                                [this](QScreen*) { screenChanged("a screen was removed"); }));
    // Only the screens present now get a geometry observer.
    for (QScreen* screen : QGuiApplication::screens()) {
        screenObservers_.push_back(
            QObject::connect(screen, &QScreen::geometryChanged, application,
                             [this](const QRect&) { screenChanged("a screen moved"); }));
    }
}

void Snip::stopWithImage(const QImage& image) {
    // The flag drops first, so any stop reached while the windows close finds no snip.
    isSnapshotting_ = false;
    stopMonitors();
    for (const auto& connection : screenObservers_) {
        QObject::disconnect(connection);
    }
    screenObservers_.clear();
    // close hides each window and defers its deletion, so the window whose mouse release led here
    // is not deleted while its handler still runs.
    for (const auto& controller : windowControllers_) {
        controller->close();
    }
    windowControllers_.clear();
    currentMainWindowController_ = nullptr;
    // Moved out and cleared before the call, so each completion runs at most once. A completion
    // that starts a new snip installs its own without it being wiped afterwards.
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    if (completion) {
        completion(image);
    }
}

void Snip::stop() {
    if (isSnapshotting_) {
        // A null image tells the completion that the snip was cancelled.
        stopWithImage(QImage());
    }
}

// Any added, removed or moved screen cancels, because each window holds a picture and frame of its
// screen as it was.
void Snip::screenChanged(const QString& what) {
    KXLog("屏幕改变 %1", what);
    stop();
}

// Returns the first controller, in screen order, whose window frame in global coordinates contains
// the pointer. It returns null when the pointer is outside every window.
SnipWindowController* Snip::controllerUnderPointer() const {
    const QPoint pointer = QCursor::pos();
    for (const auto& controller : windowControllers_) {
        if (controller->window() && controller->window()->geometry().contains(pointer)) {
            return controller.get();
        }
    }
    return nullptr;
}

// Expects a controller with a live window. Activating that window gives it the keyboard, so Escape
// reaches its SnipWindow.
void Snip::makeCurrent(SnipWindowController* controller) {
    currentMainWindowController_ = controller;
    controller->window()->raise();
    controller->window()->activateWindow();
    controller->snipViewController()->showAndUpdateFocusView();
}

void Snip::mouseMoved() {
    SnipWindowController* current = currentMainWindowController_;
    if (!current) {
        if (SnipWindowController* found = controllerUnderPointer()) {
            makeCurrent(found);
        }
        return;
    }
    SnipViewController* view = current->snipViewController();
    // The magnifier stays on the current window while the pointer is inside it, or while a drag
    // that began there runs on, because that drag is cut at its own screen's edge.
    if (current->window()->geometry().contains(QCursor::pos()) || view->isStart()) {
        view->showAndUpdateFocusView();
    } else if (SnipWindowController* found = controllerUnderPointer()) {
        view->hiddenFocusView();
        makeCurrent(found);
    } else {
        view->showAndUpdateFocusView();
    }
    // Checked on every move, so the current window takes activation back whenever it has lost it.
    if (!currentMainWindowController_->window()->isActiveWindow()) {
        KXLog("设置 main window");
        currentMainWindowController_->window()->raise();
        currentMainWindowController_->window()->activateWindow();
    }
}

}  // namespace sorvel
