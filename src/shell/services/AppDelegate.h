#pragma once

#include "shell/services/HomeWindowController.h"

#include <memory>

namespace sorvel {

template <class T>
class SharedInstance;

// The application delegate: holds the home window controller for the whole run. Every subsystem reaches the
// home window through `homeWc()`; it is created on first use, so callers never find it absent.
class AppDelegate {
  public:
    static AppDelegate* shared();

    HomeWindowController* homeWc();

    // Brings the home window to the front and gives it the keyboard focus (the status menu's first item,
    // "OpenAppNotification" and a second launch of the program).
    void openApp();
    // Ends the program (the status menu's second item).
    void exitApp();
    // A request to reopen the program: a hidden home window is shown again; a visible one is brought forward.
    // Always answers true.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);

  private:
    friend class SharedInstance<AppDelegate>;
    AppDelegate() = default;

    std::unique_ptr<HomeWindowController> homeWc_;
};

}  // namespace sorvel
