/*
 * Builds NetError values for transport, HTTP-status, reply-shape and settings failures, removing
 * addresses from every text that comes from Qt or the server.
 */
#include "foundation/NetError.h"

#include <QRegularExpression>

namespace sorvel {

QString NetError::description() const {
    return QString("%1 (%2 %3)").arg(message, domain, QString::number(code));
}

NetError NetError::transport(qint64 code, const QString& message) {
    return {QStringLiteral("NetworkError"), code, withoutAddresses(message)};
}

NetError NetError::httpStatus(int status, const QString& reason) {
    // With an empty reason, trimmed() drops the trailing space, which leaves "The server answered
    // with status 404".
    return {
        QStringLiteral("HTTPStatus"), status,
        QString("The server answered with status %1 %2").arg(status).arg(withoutAddresses(reason)).trimmed()};
}

NetError NetError::badReply(const QString& message) {
    return {QStringLiteral("ReplyError"), -1, withoutAddresses(message)};
}

NetError NetError::missingSettings(const QString& service, const QString& key) {
    return {QStringLiteral("SettingsError"), -1,
            QString("The %1 is not configured: set \"%2\" in services.ini").arg(service, key)};
}

QString withoutAddresses(const QString& text) {
    // A scheme must begin with a letter, and each match runs to the next white space, so the words
    // after an address stay.
    static const QRegularExpression address(R"([A-Za-z][A-Za-z0-9+.\-]*://\S+)");
    QString result = text;
    return result.replace(address, QStringLiteral("<address>"));
}

}  // namespace sorvel
