#pragma once

#include <QUrl>

namespace sorvel {

// Hands an address to the desktop: web addresses to the browser, files and folders to their default
// application. The desktop shows its own message when opening fails.
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // False when the desktop refused the address.
    virtual bool openUrl(const QUrl& url) = 0;
};

}  // namespace sorvel
