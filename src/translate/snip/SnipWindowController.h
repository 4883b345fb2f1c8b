#pragma once

#include <QImage>

#include <functional>
#include <memory>

class QScreen;

namespace sorvel {

class SnipViewController;
class SnipWindow;

// One screen of a snip: takes the screen's picture and shows it frozen in a snip window on that screen.
class SnipWindowController {
  public:
    SnipWindowController();
    ~SnipWindowController();

    void setStartBlock(std::function<void(SnipWindowController*)> block) { startBlock_ = std::move(block); }
    void setEndBlock(std::function<void(SnipWindowController*, const QImage&)> block) {
        endBlock_ = std::move(block);
    }

    // Reads the screen first, before this controller's window exists, then shows the window over it.
    void captureWithScreen(QScreen* screen);
    static QImage screenshot(QScreen* screen);

    SnipWindow* window() const { return window_; }
    SnipViewController* snipViewController() const { return snipViewController_; }
    // Hides the window and lets it go once the event being handled has returned.
    void close();

  private:
    std::function<void(SnipWindowController*)> startBlock_;
    std::function<void(SnipWindowController*, const QImage&)> endBlock_;
    SnipWindow* window_ = nullptr;
    SnipViewController* snipViewController_ = nullptr;
};

}  // namespace sorvel
