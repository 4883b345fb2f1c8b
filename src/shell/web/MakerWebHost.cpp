/*
 * Derives the maker's web addresses from the service setting, which is read again on every call.
 * baseUrl gives the cleaned base or an empty string, pageUrl appends a path to that base, and
 * isBridgeOrigin compares a page's origin with it.
 */
#include "shell/web/MakerWebHost.h"

#include "platform/LoopbackHost.h"
#include "platform/ServiceSettings.h"

namespace sorvel {

namespace {
bool isUsableBase(const QUrl& url) {
    return url.userInfo().isEmpty() && isHttpsOrLoopbackHttp(url);
}
}  // namespace

QString MakerWebHost::baseUrl() {
    QString text = ServiceSettings::shared().value(QLatin1String(kSettingKey)).trimmed();
    while (text.endsWith(QLatin1Char('/'))) {
        text.chop(1);
    }
    return isUsableBase(QUrl(text)) ? text : QString();
}

QString MakerWebHost::pageUrl(const QString& path) {
    const QString base = baseUrl();
    return base.isEmpty() ? QString() : base + path;
}

bool MakerWebHost::isBridgeOrigin(const QUrl& pageUrl) {
    const QString base = baseUrl();
    if (base.isEmpty()) {
        return false;
    }
    const QUrl host(base);
    const int defaultPort = host.scheme() == QLatin1String("https") ? 443 : 80;
    return pageUrl.scheme() == host.scheme() &&
           pageUrl.host().compare(host.host(), Qt::CaseInsensitive) == 0 &&
           pageUrl.port(defaultPort) == host.port(defaultPort);
}

}  // namespace sorvel
