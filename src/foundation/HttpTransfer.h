#pragma once

#include "foundation/NetError.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QNetworkRequest>

#include <functional>
#include <optional>
#include <utility>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;

namespace sorvel {

// The outcome of one HTTP exchange.
struct HttpResult {
    std::optional<NetError> error;  // a transport failure, a time-out or a status outside 200 to 299
    int status = 0;
    QByteArray contentType;  // the MIME type in lower case, without parameters
    QByteArray body;
};

// One request on a QNetworkAccessManager with our own time-out (through the Scheduler, so tests can run it on
// virtual time) and error texts from which addresses have been removed.
class HttpTransfer {
  public:
    using Fields = QList<std::pair<QString, QString>>;

    // No reply of the services comes near this; a larger one (announced or received) is aborted and the
    // request fails with a bad-reply error.
    static constexpr qint64 kMaxReplyBytes = 8 * 1024 * 1024;

    // Aborts the reply once its announced or received size passes `maxBytes`; wasTooLarge then tells why it
    // ended.
    static void abortWhenLarger(QNetworkReply* reply, qint64 maxBytes);
    static bool wasTooLarge(const QNetworkReply* reply);

    // Sends `body` (or `multipart`, which the transfer then owns) and calls `done` exactly once, on the main
    // thread.
    static void send(QNetworkAccessManager* manager, const QNetworkRequest& request, const QByteArray& verb,
                     const QByteArray& body, QHttpMultiPart* multipart, qint64 timeoutMs,
                     std::function<void(const HttpResult&)> done);

    // The JSON of a successful result whose content type is one of `accepted` (all types when the list is
    // empty): an object or an array, or Undefined for an empty body. An error otherwise.
    static std::optional<NetError> acceptJson(const HttpResult& result, const QList<QByteArray>& accepted,
                                              QJsonValue& reply);

    // "key=value&..." with every byte outside A-Z a-z 0-9 -._~ percent-encoded ("+" as %2B, space as %20).
    static QByteArray formEncode(const Fields& fields);

    // The address text with every character outside `allowed` (ASCII letters and digits are always allowed)
    // percent-encoded as its UTF-8 bytes; a "%" that already starts a valid escape is kept as it is.
    static QString percentEncodeKeepingEscapes(const QString& text, const QByteArray& allowed);
    // Characters that may stand in a URL query unescaped (besides letters and digits).
    static const QByteArray kUrlQueryAllowed;
};

}  // namespace sorvel
