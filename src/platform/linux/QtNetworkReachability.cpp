/*
 * Maps Qt's QNetworkInformation reachability onto the program's three-state status. The
 * constructor tries once to load a backend that reports reachability. When none loads, status is
 * always Unknown and startMonitoring connects nothing.
 */
#include "platform/linux/QtNetworkReachability.h"

#include <QNetworkInformation>

namespace sorvel {

namespace {
// Local and Site count as reachable, just as Online does, so only Disconnected reports the network
// as unreachable.
NetworkReachability::Status fromQt(QNetworkInformation::Reachability reachability) {
    switch (reachability) {
        case QNetworkInformation::Reachability::Disconnected:
            return NetworkReachability::Status::NotReachable;
        case QNetworkInformation::Reachability::Local:
        case QNetworkInformation::Reachability::Site:
        case QNetworkInformation::Reachability::Online:
            return NetworkReachability::Status::Reachable;
        case QNetworkInformation::Reachability::Unknown:
            break;
    }
    // Unknown, and any value the switch does not name, give Unknown.
    return NetworkReachability::Status::Unknown;
}
}  // namespace

QtNetworkReachability::QtNetworkReachability()
    : loaded_(QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {}

NetworkReachability::Status QtNetworkReachability::status() const {
    // Both the load result and the singleton are checked before instance() is dereferenced.
    if (!loaded_ || !QNetworkInformation::instance()) {
        return Status::Unknown;
    }
    return fromQt(QNetworkInformation::instance()->reachability());
}

void QtNetworkReachability::startMonitoring(std::function<void(Status)> changed) {
    if (!loaded_ || !QNetworkInformation::instance()) {
        return;
    }
    // context_ is the receiver, so the connection ends when this object is destroyed; the callback
    // is copied into the lambda. Each call adds another connection.
    QObject::connect(
        QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, &context_,
        [changed](QNetworkInformation::Reachability reachability) { changed(fromQt(reachability)); });
}

}  // namespace sorvel
