/*
 * Finds, checks and brings forward another program's front window over an xcb connection of its
 * own. connect opens that connection on first use and looks up the root window and four EWMH
 * atoms, which every other method relies on. When a running window manager lists
 * _NET_ACTIVE_WINDOW, current reads that property and activate sends the manager a client message.
 * Otherwise current climbs from the input focus, and activate raises and focuses the window
 * itself. current never reports one of this program's own windows.
 */
#include "platform/linux/X11FrontWindow.h"

#include "platform/Log.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

namespace sorvel {

namespace {
// Replies and errors of xcb are malloc'ed by the library and freed by the caller.
template <class T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// Wraps a reply so that std::free runs when it leaves scope; a null reply gives an empty pointer.
template <class T>
XcbReply<T> owned(T* reply) {
    return XcbReply<T>(reply, &std::free);
}

// Consumes the outcome of a checked request; true when the server accepted it.
bool succeeded(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
    // xcb_request_check returns null on success and an error otherwise; owned() frees that error
    // at once.
    return !owned(xcb_request_check(connection, cookie));
}

// EWMH: the activation is asked for by the user through a tool, not by a program stealing the focus, so that
// window managers with focus-stealing prevention honour it.
constexpr std::uint32_t kSourceIndicationPager = 2;
}  // namespace

// An empty name makes connect use the DISPLAY variable.
X11FrontWindow::X11FrontWindow(QByteArray displayName) : displayName_(std::move(displayName)) {}

X11FrontWindow::~X11FrontWindow() {
    if (connection_)
        xcb_disconnect(connection_);
}

// A later call returns at once while the connection is open. A failed attempt leaves connection_
// null, so the next call tries again.
bool X11FrontWindow::connect() {
    if (connection_)
        return true;
    int screenNumber = 0;
    // xcb_connect returns a connection object even when it fails, so it is tested with
    // xcb_connection_has_error and must still be disconnected.
    xcb_connection_t* connection =
        xcb_connect(displayName_.isEmpty() ? nullptr : displayName_.constData(), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        KXLog("front window: no X display");
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // screenNumber comes from the display name (":0.1" gives 1), and the iterator steps forward to
    // that screen.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    // rem 0 means the named screen lies past the last one.
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        KXLog("front window: the X display has no such screen");
        return false;
    }
    root_ = screens.data->root;

    const char* names[] = {"_NET_ACTIVE_WINDOW", "_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_WM_PID"};
    std::uint32_t* atoms[] = {&netActiveWindow_, &netSupported_, &netSupportingWmCheck_, &netWmPid_};
    // All four requests are sent before any reply is awaited, so their round trips overlap.
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (size_t i = 0; i < std::size(names); ++i)
        cookies[i] =
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    for (size_t i = 0; i < std::size(names); ++i) {
        xcb_generic_error_t* error = nullptr;
        // only_if_exists is 0 above, so a missing name is created. A failed reply leaves the atom
        // NONE.
        auto reply = owned(xcb_intern_atom_reply(connection, cookies[i], &error));
        std::free(error);
        *atoms[i] = reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
    }
    // connection_ is set last, so connect counts as done only once the root and the atoms are
    // known.
    connection_ = connection;
    return true;
}

// Reads a property of the given type in 32-bit format, up to 1024 values (4096 bytes). An error,
// another type or another format gives an empty vector.
std::vector<std::uint32_t> X11FrontWindow::property32(std::uint32_t window, std::uint32_t property,
                                                      std::uint32_t type) {
    xcb_generic_error_t* error = nullptr;
    auto reply = owned(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1024), &error));
    std::free(error);
    if (!reply || reply->type != type || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The value length is counted in bytes, so dividing by 4 gives the number of values: 8 bytes
    // hold two window ids.
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

bool X11FrontWindow::windowManagerKeepsActiveWindow() {
    // A window manager that has gone away leaves its _NET_SUPPORTED behind; its check window tells whether
    // it still runs (the window exists and names itself).
    const std::vector<std::uint32_t> check = property32(root_, netSupportingWmCheck_, XCB_ATOM_WINDOW);
    // The check window must name itself in the same property. A stale id that points at a vanished
    // or reused window fails this test.
    if (check.empty() || property32(check[0], netSupportingWmCheck_, XCB_ATOM_WINDOW) != check)
        return false;
    const std::vector<std::uint32_t> supported = property32(root_, netSupported_, XCB_ATOM_ATOM);
    // Even a running manager counts only when it lists _NET_ACTIVE_WINDOW among its supported
    // atoms.
    return std::find(supported.begin(), supported.end(), netActiveWindow_) != supported.end();
}

std::optional<std::uint32_t> X11FrontWindow::activeWindowOfWindowManager() {
    const std::vector<std::uint32_t> active = property32(root_, netActiveWindow_, XCB_ATOM_WINDOW);
    // A missing property or None means the manager has no active window.
    if (active.empty() || active[0] == XCB_WINDOW_NONE)
        return std::nullopt;
    return active[0];
}

std::optional<std::uint32_t> X11FrontWindow::focusedTopLevel() {
    xcb_generic_error_t* error = nullptr;
    auto focus = owned(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), &error));
    std::free(error);
    // No focus, PointerRoot or the root itself leave no top-level window to report.
    if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
        focus->focus == root_)
        return std::nullopt;
    std::uint32_t window = focus->focus;
    // Climbs from the focused window, which may be a child, until its parent is the root; that
    // ancestor is the top-level window. A failed query, such as for a window that has gone
    // meanwhile, gives nothing.
    while (true) {
        auto tree = owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), &error));
        std::free(error);
        // error is reset so that the next turn's free cannot free the same error twice.
        error = nullptr;
        if (!tree)
            return std::nullopt;
        if (tree->parent == root_ || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
}

bool X11FrontWindow::isOwn(std::uint32_t window) {
    // A _NET_WM_PID equal to this process id marks the window as ours.
    const std::vector<std::uint32_t> pid = property32(window, netWmPid_, XCB_ATOM_CARDINAL);
    if (!pid.empty() && pid[0] == static_cast<std::uint32_t>(::getpid()))
        return true;
    // Without a QGuiApplication there are no Qt windows to compare against.
    if (!qGuiApp)
        return false;
    for (QWindow* ours : QGuiApplication::allWindows()) {
        // Only windows that already exist on the server: winId() would create the others.
        if (ours->handle() && ours->winId() == window)
            return true;
    }
    return false;
}

std::optional<FrontWindowId> X11FrontWindow::current() {
    if (!connect())
        return std::nullopt;
    // The same test chooses the path here and in activate, so both follow the window manager
    // whenever it keeps the active window.
    const std::optional<std::uint32_t> active =
        windowManagerKeepsActiveWindow() ? activeWindowOfWindowManager() : focusedTopLevel();
    // Our own window in front gives nothing, so callers never receive one of this program's
    // windows.
    if (!active || isOwn(*active))
        return std::nullopt;
    return *active;
}

bool X11FrontWindow::isAlive(FrontWindowId window) {
    // An id that does not fit in 32 bits cannot be an X window and is refused.
    if (!connect() || window == XCB_WINDOW_NONE || window > UINT32_MAX)
        return false;
    xcb_generic_error_t* error = nullptr;
    auto attributes = owned(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, static_cast<std::uint32_t>(window)), &error));
    std::free(error);
    // A reply exists only while the server knows the window; an error leaves it null.
    return attributes != nullptr;
}

bool X11FrontWindow::activate(FrontWindowId window) {
    if (!isAlive(window))
        return false;
    const auto target = static_cast<std::uint32_t>(window);
    if (windowManagerKeepsActiveWindow()) {
        // An EWMH _NET_ACTIVE_WINDOW request: window is the target, data32[0] is the source
        // indication and data32[1] is the timestamp, here CurrentTime.
        xcb_client_message_event_t message = {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = target;
        message.type = netActiveWindow_;
        message.data.data32[0] = kSourceIndicationPager;
        message.data.data32[1] = XCB_CURRENT_TIME;
        // Sent to the root window with both substructure masks, where EWMH window managers listen.
        // The request is checked, so a rejected one returns false.
        const bool sent = succeeded(
            connection_,
            xcb_send_event_checked(connection_, 0, root_,
                                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                   reinterpret_cast<const char*>(&message)));
        if (!sent)
            KXLog("front window: the window manager was not asked to activate the window");
        // true only means the server accepted the request, not that the manager activated the
        // window.
        return sent;
    }
    // Without a window manager nobody else stacks or focuses windows: raise it and give it the focus.
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    // A failed raise is logged but does not stop the focus attempt; only the focus decides the
    // result.
    if (!succeeded(connection_,
                   xcb_configure_window_checked(connection_, target, XCB_CONFIG_WINDOW_STACK_MODE, &above)))
        KXLog("front window: the window could not be raised");
    // A window that is not viewable (unmapped meanwhile) refuses the focus.
    const bool focused = succeeded(
        connection_,
        xcb_set_input_focus_checked(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, target, XCB_CURRENT_TIME));
    // PointerRoot as the revert-to mode hands the focus to the root under the pointer if the
    // target later becomes unviewable.
    if (!focused)
        KXLog("front window: the window did not take the input focus");
    return focused;
}

}  // namespace sorvel
