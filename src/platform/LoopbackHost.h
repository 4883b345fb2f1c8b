#pragma once

#include <QString>
#include <QUrl>

namespace sorvel {

// localhost, ::1 and 127.0.0.0/8: host names and addresses that never leave the machine (the only hosts
// for which plain http or ws is accepted where the program otherwise asks for encryption).
bool isLoopbackHost(const QString& host);

// Whether `url` is a valid address with a host that is https, or plain http to a loopback host.
bool isHttpsOrLoopbackHttp(const QUrl& url);

}  // namespace sorvel
