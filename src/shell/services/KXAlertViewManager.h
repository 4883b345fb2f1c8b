#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace sorvel {

// Informational alerts shown as window-modal sheets on the home window. Callable from any thread; the alert
// is built and shown on the main thread and the completion runs there with the pressed button's code.
class KXAlertViewManager {
  public:
    static constexpr int kFirstButton = 1000;   // the right (default) button
    static constexpr int kSecondButton = 1001;  // the left button
    using Completion = std::function<void(int response)>;

    // Buttons are added only for non-empty titles: the right title first (1000), then the left one (1001).
    // Return presses the right button; Escape and the window's close button answer `cancelResponse`, the
    // button that leaves things as they were (the only button of a sheet that has one).
    static void showDoubleBtnAlertViewWithTitle(const QString& title, const QString& msg,
                                                const QString& leftBtnTitle, const QString& rightBtnTitle,
                                                Completion completionHandler = {},
                                                int cancelResponse = kSecondButton);
    // One button, titled `btnTitle`, answering 1000 however the sheet is closed.
    static void showSingleBtnAlertViewWithTitle(const QString& title, const QString& msg,
                                                const QString& btnTitle, Completion completionHandler = {});

    // The sheet both of the above show, built on `parent` but not yet opened; it deletes itself when closed.
    // Main thread only.
    static QMessageBox* makeAlert(QWidget* parent, const QString& title, const QString& msg,
                                  const QString& leftBtnTitle, const QString& rightBtnTitle,
                                  Completion completionHandler, int cancelResponse = kSecondButton);
};

}  // namespace sorvel
