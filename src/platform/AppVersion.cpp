/*
 * Returns the version text that the build defines as SORVEL_VERSION.
 */
#include "platform/AppVersion.h"

namespace sorvel {

QString appVersion() {
    return QStringLiteral(SORVEL_VERSION);
}

}  // namespace sorvel
