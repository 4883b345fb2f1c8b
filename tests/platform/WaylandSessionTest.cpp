/*
 * Checks isWaylandSession against combinations of XDG_SESSION_TYPE and WAYLAND_DISPLAY.
 */
#include "platform/linux/X11DisplayCheck.h"

#include <gtest/gtest.h>

TEST(WaylandSession, EitherTheSessionTypeOrAWaylandDisplayTellsIt) {
    struct Case {
        const char* sessionType;  // nullptr: not set
        const char* waylandDisplay;
        bool wayland;
    };
    // Either a session type of wayland or a non-empty WAYLAND_DISPLAY is enough. An empty display
    // counts as unset, and a display overrides a session type of x11.
    const Case cases[] = {
        {nullptr, nullptr, false},     {"x11", nullptr, false},      {"tty", "", false},
        {"wayland", nullptr, true},    {nullptr, "wayland-0", true}, {"x11", "wayland-1", true},
        {"wayland", "wayland-0", true}};
    for (const Case& c : cases) {
        for (const auto& [name, value] :
             {std::pair{"XDG_SESSION_TYPE", c.sessionType}, std::pair{"WAYLAND_DISPLAY", c.waylandDisplay}}) {
            if (value) {
                qputenv(name, value);
            } else {
                qunsetenv(name);
            }
        }
        EXPECT_EQ(sorvel::isWaylandSession(), c.wayland)
            << (c.sessionType ? c.sessionType : "-") << " " << (c.waylandDisplay ? c.waylandDisplay : "-");
    }
    // Both variables are unset afterwards rather than restored, so later tests in the process see
    // neither.
    qunsetenv("XDG_SESSION_TYPE");
    qunsetenv("WAYLAND_DISPLAY");
}
