#pragma once

#include <QUrl>

namespace sorvel {

// Whether an address is one for the web: its scheme is http or https (nothing else about it is checked).
inline bool hasWebScheme(const QUrl& url) {
    return url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
}

}  // namespace sorvel
