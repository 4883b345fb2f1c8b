#pragma once

#include <QString>
#include <QUrl>

namespace sorvel {

// The maker's web host ("web_host/base_url" of services.ini), which serves the device, no-device and settings
// pages and is the only origin whose pages may use the script bridge.
class MakerWebHost {
  public:
    static constexpr const char* kSettingKey = "web_host/base_url";

    // The configured base address without a trailing slash; empty when it is missing or not usable (only
    // https, or http for a loopback host, with a host name).
    static QString baseUrl();
    // The base address followed by `path` ("/SorvelH5/#/device"); empty when no host is configured.
    static QString pageUrl(const QString& path);

    // Whether a page at `pageUrl` may use the script bridge: same scheme, host and port as the configured
    // host, and that host is https (http only for a loopback host).
    static bool isBridgeOrigin(const QUrl& pageUrl);
};

}  // namespace sorvel
