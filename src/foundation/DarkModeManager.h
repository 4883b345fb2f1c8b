#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace sorvel {

template <class T>
class SharedInstance;

// Knows whether the system appearance is dark. Every assignment of systemDarkMode is announced through
// systemDarkModeAssigned, also one that keeps the value; excuteLight() below filters the repeats.
// The appearance comes from the SystemAppearance seam; without one installed it stays light.
class DarkModeManager : public QObject {
    Q_OBJECT
  public:
    static DarkModeManager* shared();
    static DarkModeManager* manager() { return shared(); }

    bool systemDarkMode() const { return systemDarkMode_; }
    void setSystemDarkMode(bool dark);

    // Reads the appearance and assigns it.
    void fetch();
    // Re-reads the appearance at every announcement of the desktop (updateDarkMode).
    void monitor();
    // Reads the appearance, logs it and assigns it.
    void updateDarkMode();

    // Runs `light` or `dark` for the current value and for every later assignment, repeats included, for as
    // long as the manager lives.
    void excuteLight(std::function<void()> light, std::function<void()> dark);

  signals:
    void systemDarkModeAssigned(bool dark);

  private:
    friend class SharedInstance<DarkModeManager>;
    DarkModeManager();

    bool systemDarkMode_ = false;
};

namespace detail {
// Calls `apply` with the current appearance now and then with every real change, on the main thread, for as
// long as `owner` lives.
void observeAppearance(QObject* owner, std::function<void(bool dark)> apply);
}  // namespace detail

// Gives a receiver two appearance actions: the one that fits the current appearance runs at once (on the main
// thread; from another thread it is queued there), then again at every real change of the appearance. The
// receiver is held weakly: the registration ends when it is destroyed. An empty action is skipped.
template <class Receiver>
void excuteLight(Receiver* receiver, std::function<void(Receiver*)> light,
                 std::function<void(Receiver*)> drak) {
    static_assert(std::is_base_of_v<QObject, Receiver>, "appearance actions are registered on a QObject");
    if (!receiver) {
        return;
    }
    QPointer<Receiver> weak(receiver);
    detail::observeAppearance(receiver, [weak, light = std::move(light), drak = std::move(drak)](bool dark) {
        const auto& action = dark ? drak : light;
        if (action) {
            action(weak.data());
        }
    });
}

}  // namespace sorvel
