#include "shell/services/AppDelegate.h"

#include "platform/SharedInstance.h"

namespace sorvel {

AppDelegate* AppDelegate::shared() {
    return &SharedInstance<AppDelegate>::get();
}

HomeWindowController* AppDelegate::homeWc() {
    if (!homeWc_) {
        homeWc_ = std::make_unique<HomeWindowController>();
    }
    return homeWc_.get();
}

}  // namespace sorvel
