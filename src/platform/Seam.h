#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace sorvel {

// Keeps the reset functions of every seam and shared instance, so that a test can start from a clean process
// state without knowing which of them were touched.
class ResetRegistry {
  public:
    static void add(std::function<void()> reset);
    // Resets shared instances first (they may still use seams), then the seams, newest first.
    static void resetAll();
    static void addSeamReset(std::function<void()> reset);
};

// The one installed implementation of an operating-system interface. main() installs the real Linux backends,
// tests install fakes. Subsystem code reaches the service only through Seam<Interface>::get().
template <class Interface>
class Seam {
  public:
    static Interface& get() {
        Interface* impl = slot().get();
        if (!impl) {
            qFatal("No implementation installed for %s", typeid(Interface).name());
        }
        return *impl;
    }
    static Interface* tryGet() { return slot().get(); }

    // Installs an implementation and returns it typed as the caller made it (handy for fakes).
    template <class Impl>
    static Impl& install(std::unique_ptr<Impl> impl) {
        Impl& ref = *impl;
        registerReset();
        slot() = std::move(impl);
        return ref;
    }
    static void uninstall() { slot().reset(); }

  private:
    static std::unique_ptr<Interface>& slot() {
        static std::unique_ptr<Interface> instance;
        return instance;
    }
    static void registerReset() {
        static bool registered = false;
        if (!registered) {
            registered = true;
            ResetRegistry::addSeamReset([] { slot().reset(); });
        }
    }
};

}  // namespace sorvel
