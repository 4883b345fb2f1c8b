/*
 * Formats the version as "<version> (<build>)", using appVersion() when the application version is
 * empty.
 */
#include "shell/windows/BuildVersion.h"

#include "platform/AppVersion.h"

#include <QCoreApplication>

#ifndef SORVEL_BUILD_NUMBER
// Builds that do not define the number show "(0)".
#define SORVEL_BUILD_NUMBER "0"
#endif

namespace sorvel {

QString buildVersionText() {
    const QString version = QCoreApplication::applicationVersion();
    return QStringLiteral("%1 (%2)").arg(version.isEmpty() ? appVersion() : version,
                                         QStringLiteral(SORVEL_BUILD_NUMBER));
}

}  // namespace sorvel
