/*
 * Sets the environment variable that turns off the web engine's sandbox, and does so only when the
 * effective user id is 0.
 */
#include "platform/linux/WebEngineSandbox.h"

#include "platform/Log.h"

#include <QtGlobal>

#include <unistd.h>

namespace sorvel {

bool turnOffWebEngineSandboxForRoot() {
    // The effective id is checked, so the variable is also set when a process runs with root's
    // effective id under another real user.
    if (::geteuid() != 0) {
        return false;
    }
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return true;
}

void logWebEngineSandboxTurnedOff() {
    KXLog(
        "running as root: the web engine's sandbox is off, since the engine does not start as root with it");
}

}  // namespace sorvel
