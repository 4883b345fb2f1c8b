#pragma once

#include "shell/home/SecondaryWindows.h"

#include <QPointer>
#include <QWidget>

namespace sorvel {

// The settings, technical support and feedback windows of the home window's menu, each created on first use
// and shown again later as it was left.
class ShellSecondaryWindows : public SecondaryWindows {
  public:
    ~ShellSecondaryWindows() override;
    void showWindow(Kind kind) override;
    QWidget* window(Kind kind) const;

  private:
    // Where the window of `kind` is kept.
    QPointer<QWidget>& slot(Kind kind);

    QPointer<QWidget> settingWindow_;
    QPointer<QWidget> supportWindow_;
    QPointer<QWidget> feedWindow_;
};

}  // namespace sorvel
