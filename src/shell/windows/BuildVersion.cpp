#include "shell/windows/BuildVersion.h"

#include <QCoreApplication>

#ifndef SORVEL_BUILD_NUMBER
#define SORVEL_BUILD_NUMBER "0"
#endif
#ifndef SORVEL_PROJECT_VERSION
#define SORVEL_PROJECT_VERSION "0"
#endif

namespace sorvel {

QString buildVersionText() {
    const QString version = QCoreApplication::applicationVersion();
    return QStringLiteral("%1 (%2)").arg(version.isEmpty() ? QStringLiteral(SORVEL_PROJECT_VERSION) : version,
                                         QStringLiteral(SORVEL_BUILD_NUMBER));
}

}  // namespace sorvel
