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

  private:
    friend class SharedInstance<AppDelegate>;
    AppDelegate() = default;

    std::unique_ptr<HomeWindowController> homeWc_;
};

}  // namespace sorvel
