#pragma once

#include "platform/Scheduler.h"
#include "shell/services/WrappingTextButton.h"

#include <QWidget>

#include <memory>

namespace sorvel {

template <class T>
class SharedInstance;

// A short message in a small dark panel that closes by itself 2.5 s after the last text was shown. The panel
// keeps its size: a longer text wraps onto the lines that fit and is elided only past them. The panel floats
// above ordinary windows but never takes the keyboard focus: it often appears while the user's own window is
// about to receive a paste.
class KXToastManager {
  public:
    static constexpr qint64 kShowMs = 2500;

    static KXToastManager* sharedKXToastManager();
    ~KXToastManager();

    // Shows the text as given (it is not looked up in the interface strings) and restarts the 2.5 s.
    void showText(const QString& text);

    QWidget* window() const { return window_.get(); }
    WrappingTextButton* textBtn() const { return textBtn_; }

  private:
    friend class SharedInstance<KXToastManager>;
    KXToastManager();

    std::unique_ptr<QWidget> window_;
    WrappingTextButton* textBtn_ = nullptr;
    Timer timer_;
};

}  // namespace sorvel
