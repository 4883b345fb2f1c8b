#pragma once

#include "platform/FrontWindow.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace sorvel {

// The user's window on an X server, through an xcb connection of our own. Where a window manager publishes
// the active window (EWMH), its word is taken and activation is asked of it; without one, the window with the
// input focus is the active one and activation sets the input focus directly.
//
// A window is this program's own when its _NET_WM_PID is our process id or it is one of our Qt windows.
class X11FrontWindow : public FrontWindow {
  public:
    // `displayName` empty: the DISPLAY of the environment.
    explicit X11FrontWindow(QByteArray displayName = {});
    ~X11FrontWindow() override;
    X11FrontWindow(const X11FrontWindow&) = delete;
    X11FrontWindow& operator=(const X11FrontWindow&) = delete;

    std::optional<FrontWindowId> current() override;
    bool isAlive(FrontWindowId window) override;
    bool activate(FrontWindowId window) override;

  private:
    bool connect();
    // A property's 32-bit values of the given type; empty when the window or the property is missing.
    std::vector<std::uint32_t> property32(std::uint32_t window, std::uint32_t property, std::uint32_t type);
    // Whether a running window manager says that it keeps _NET_ACTIVE_WINDOW.
    bool windowManagerKeepsActiveWindow();
    std::optional<std::uint32_t> activeWindowOfWindowManager();
    // The top-level window (a child of the root) that holds the input focus.
    std::optional<std::uint32_t> focusedTopLevel();
    bool isOwn(std::uint32_t window);

    QByteArray displayName_;
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t netActiveWindow_ = 0;
    std::uint32_t netSupported_ = 0;
    std::uint32_t netSupportingWmCheck_ = 0;
    std::uint32_t netWmPid_ = 0;
};

}  // namespace sorvel
