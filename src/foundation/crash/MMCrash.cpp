/*
 * Sets up crash capture: prepares the crash folder through MMCrashFileTool, then registers the
 * uncaught-exception handler and the signal handler.
 */
#include "foundation/crash/MMCrash.h"

#include "foundation/crash/MMCrashFileTool.h"
#include "foundation/crash/MMCrashSignalExceptionHandler.h"
#include "foundation/crash/MMCrashUncaughtExceptionHandler.h"
#include "platform/Log.h"

namespace sorvel {

void MMCrash::registerHandler(const QString& crashDirectory) {
    // A folder that cannot be created is only logged; both handlers are still registered.
    if (!MMCrashFileTool::prepare(crashDirectory)) {
        KXLog("crash reports cannot be kept: the folder %1 cannot be created", crashDirectory);
    }
    MMCrashUncaughtExceptionHandler::registerHandler();
    MMCrashSignalExceptionHandler::registerHandler();
}

QString MMCrash::crashDirectory() {
    return MMCrashFileTool::crashDirectory();
}

}  // namespace sorvel
