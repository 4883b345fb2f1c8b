/*
 * Hands each address to QDesktopServices and returns whether it reported success.
 */
#include "platform/linux/DesktopUrlOpener.h"

#include <QDesktopServices>

namespace sorvel {

bool DesktopUrlOpener::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

}  // namespace sorvel
