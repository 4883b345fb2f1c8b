#pragma once

#include <QWidget>

#include <functional>

namespace sorvel {

// The capture's full-screen window: frameless, above every other window and outside the window manager's
// control, so it covers panels and docks too. Escape pressed in it calls `onEscape`.
class RegionOverlayWindow : public QWidget {
  public:
    RegionOverlayWindow();

    void setOnEscape(std::function<void()> onEscape) { onEscape_ = std::move(onEscape); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    std::function<void()> onEscape_;
};

}  // namespace sorvel
