#pragma once

#include <QWidget>

#include <memory>

namespace sorvel {

// Owns the home window, the parent of alert sheets and the window on which others centre themselves.
class HomeWindowController {
  public:
    HomeWindowController();
    ~HomeWindowController();

    QWidget* window() const { return window_.get(); }

  private:
    std::unique_ptr<QWidget> window_;
};

}  // namespace sorvel
