#pragma once

#include <functional>

namespace sorvel {

template <class T>
class SharedInstance;

// Gate for synthesised key events: they run only when the program may type into other windows (the key
// synthesiser is available on the display). A refused event is dropped and explained in one alert.
class KXAccessibilityAuthorizeManager {
  public:
    static KXAccessibilityAuthorizeManager* sharedKXAccessibilityAuthorizeManager();

    // The trust check: asked anew at every call.
    bool aPermission();
    // Runs `action` at once when trusted; otherwise drops it and shows the alert.
    void authorize(const std::function<void()>& action);
    // The alert that explains the refusal; one at a time.
    void showAccessibilityStateCloseTips();

    bool isShow() const { return isShow_; }

  private:
    friend class SharedInstance<KXAccessibilityAuthorizeManager>;
    KXAccessibilityAuthorizeManager() = default;

    bool isShow_ = false;
};

}  // namespace sorvel
