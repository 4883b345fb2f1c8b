#pragma once

#include "platform/GlobalInput.h"

#include <functional>
#include <memory>

class QObject;

namespace sorvel {

// One event monitor that remembers its kind, mask and handler and can be started and stopped any number of
// times. A local monitor sees the pointer events that this program's windows receive and never keeps them
// from their windows; a global one sees the events that other programs' windows receive (through the
// GlobalInput seam); "both" installs the two, the local one first.
class MMEventMonitor {
  public:
    using Handler = std::function<void(const InputEvent&)>;

    // The kinds of monitor; every type other than local and global starts both.
    static constexpr unsigned Local = 0;
    static constexpr unsigned Global = 1;
    static constexpr unsigned Both = 2;

    // A new monitor; nothing is installed until start().
    static std::unique_ptr<MMEventMonitor> monitorWithType(unsigned type, quint64 mask, Handler handler);
    static std::unique_ptr<MMEventMonitor> localMonitorWithEvent(quint64 mask, Handler handler);
    static std::unique_ptr<MMEventMonitor> globalMonitorWithEvent(quint64 mask, Handler handler);
    static std::unique_ptr<MMEventMonitor> bothMonitorWithEvent(quint64 mask, Handler handler);

    MMEventMonitor() = default;
    // Stops what it installed: a handler must not outlive its monitor.
    ~MMEventMonitor();
    MMEventMonitor(const MMEventMonitor&) = delete;
    MMEventMonitor& operator=(const MMEventMonitor&) = delete;

    // Installs the monitors of its type, after stop(), so it never holds more than one installation of a
    // kind. A global installation keeps the handler set now; a local one always calls the current handler.
    void start();
    // Removes whatever is installed; does nothing when stopped.
    void stop();

    unsigned type() const { return type_; }
    void setType(unsigned type) { type_ = type; }
    quint64 mask() const { return mask_; }
    void setMask(quint64 mask) { mask_ = mask; }
    const Handler& handler() const { return handler_; }
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    // The installed local monitor (an event filter of the application), or null.
    const QObject* localMonitor() const { return localMonitor_.get(); }
    // The token of the installed global monitor, or 0 (also when the desktop's input cannot be watched).
    int globalMonitor() const { return globalMonitor_; }

  private:
    unsigned type_ = Local;
    quint64 mask_ = 0;
    Handler handler_;
    std::unique_ptr<QObject> localMonitor_;
    int globalMonitor_ = 0;
};

}  // namespace sorvel
