#pragma once

#include "platform/Seam.h"

#include <memory>

namespace sorvel {

// A process-wide instance created on first use, as the services of this program are ("shared..." accessors).
// Classes with a private constructor befriend SharedInstance<Their>. Tests reset it through ResetRegistry.
template <class T>
class SharedInstance {
  public:
    static T& get() {
        auto& instance = slot();
        if (!instance) {
            registerReset();
            instance.reset(new T());
        }
        return *instance;
    }
    static bool exists() { return slot() != nullptr; }
    static void reset() { slot().reset(); }

  private:
    static std::unique_ptr<T>& slot() {
        static std::unique_ptr<T> instance;
        return instance;
    }
    static void registerReset() {
        static bool registered = false;
        if (!registered) {
            registered = true;
            ResetRegistry::add([] { slot().reset(); });
        }
    }
};

}  // namespace sorvel
