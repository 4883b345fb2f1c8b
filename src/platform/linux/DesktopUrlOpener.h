#pragma once

#include "platform/UrlOpener.h"

namespace sorvel {

// Opens addresses through the desktop's handlers (xdg-open behind QDesktopServices).
class DesktopUrlOpener : public UrlOpener {
  public:
    bool openUrl(const QUrl& url) override;
};

}  // namespace sorvel
