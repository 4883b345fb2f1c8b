#pragma once

#include <QWidget>

namespace sorvel {

// The full-screen window of a snip on one screen: frameless, above everything, outside the window manager's
// control and never in a task list. Escape in it cancels the snip.
class SnipWindow : public QWidget {
  public:
    explicit SnipWindow(const QRect& frame);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace sorvel
