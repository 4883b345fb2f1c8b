#pragma once

#include <QImage>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace sorvel {

template <class T>
class SharedInstance;
class MMEventMonitor;
class SnipWindowController;

// A snip across all screens: every screen's picture is frozen in a window of its own, the user drags a
// rectangle on one of them while a magnifier follows the pointer, and the completion gets the cut-out at
// full pixel resolution, or a null image when the snip is cancelled (Escape, a right click, a change of the
// screens) or the rectangle is too small. One instance; main thread only.
class Snip {
  public:
    using Completion = std::function<void(const QImage& image)>;

    static Snip* shared();
    ~Snip();

    // Starts a snip; while one runs, only replaces its completion (when one is given).
    void startWithCompletion(Completion completion);
    // Ends the running snip and calls its completion once with `image`.
    void stopWithImage(const QImage& image);
    // Cancels a running snip; nothing otherwise.
    void stop();
    // Gives the magnifier to the screen under the pointer.
    void mouseMoved();
    void screenChanged(const QString& what);

    bool isSnapshotting() const { return isSnapshotting_; }
    const std::vector<std::unique_ptr<SnipWindowController>>& windowControllers() const {
        return windowControllers_;
    }
    SnipWindowController* currentMainWindowController() const { return currentMainWindowController_; }
    // Pointer movement and right-button presses in this and other programs; made on first use.
    MMEventMonitor* mouseMoveMonitor();
    MMEventMonitor* rightMouseDownMonitor();

  private:
    friend class SharedInstance<Snip>;
    Snip();

    void startMonitors();
    void stopMonitors();
    void observeScreens();
    void makeCurrent(SnipWindowController* controller);
    SnipWindowController* controllerUnderPointer() const;

    bool isSnapshotting_ = false;
    std::vector<std::unique_ptr<SnipWindowController>> windowControllers_;
    Completion completion_;
    SnipWindowController* currentMainWindowController_ = nullptr;
    std::vector<QMetaObject::Connection> screenObservers_;
    std::unique_ptr<MMEventMonitor> mouseMoveMonitor_;
    std::unique_ptr<MMEventMonitor> rightMouseDownMonitor_;
};

}  // namespace sorvel
