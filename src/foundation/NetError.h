#pragma once

#include <QMetaType>
#include <QString>

namespace sorvel {

// Why a request failed: a domain (what kind of failure, or the back end's own message), a code and a text for
// the log and the user. The text never carries an address, a credential or a token.
struct NetError {
    QString domain;
    qint64 code = 0;
    QString message;

    QString description() const;

    static NetError transport(qint64 code, const QString& message);
    static NetError httpStatus(int status, const QString& reason);
    static NetError badReply(const QString& message);
    static NetError missingSettings(const QString& service, const QString& key);
};

// Replaces every "scheme://..." run in a text (Qt's network error texts name the whole request address,
// query and token included) by "<address>".
QString withoutAddresses(const QString& text);

}  // namespace sorvel

Q_DECLARE_METATYPE(sorvel::NetError)
