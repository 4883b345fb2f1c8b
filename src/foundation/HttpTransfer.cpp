/*
 * Sends one HTTP request through QNetworkAccessManager and turns its reply into an HttpResult. A
 * Scheduler time-out and a size cap guard the request, and both end it with abort(). Each leaves
 * its own mark (a dynamic property for size, a shared flag for the time-out), which lets the
 * finished handler tell those aborts apart from an ordinary transport error. acceptJson then turns
 * a result into parsed JSON or an error, and the encoding helpers build form bodies and query
 * text.
 */
#include "foundation/HttpTransfer.h"

#include "foundation/HexDigits.h"
#include "platform/Scheduler.h"
#include "platform/Seam.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <memory>

namespace sorvel {

// Kept as raw bytes because QUrl::toPercentEncoding takes the characters it leaves alone as a byte
// array.
const QByteArray HttpTransfer::kUrlQueryAllowed = "-._~!$&'()*+,;=:@/?";

namespace {
constexpr const char* kTooLargeProperty = "tooLarge";

// Drops the parameters from a Content-Type value, so "Application/JSON; charset=utf-8" becomes
// "application/json"; a missing header gives an empty array.
QByteArray mimeType(const QVariant& header) {
    QByteArray type = header.toByteArray();
    const qsizetype semicolon = type.indexOf(';');
    if (semicolon >= 0) {
        type.truncate(semicolon);
    }
    return type.trimmed().toLower();
}
}  // namespace

void HttpTransfer::abortWhenLarger(QNetworkReply* reply, qint64 maxBytes) {
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxBytes](qint64 received, qint64 announced) {
                         // The property check makes the abort happen once even if more progress
                         // signals arrive; an unknown total arrives as -1, which never passes the
                         // cap.
                         if (!wasTooLarge(reply) && (received > maxBytes || announced > maxBytes)) {
                             reply->setProperty(kTooLargeProperty, true);
                             reply->abort();
                         }
                     });
}

bool HttpTransfer::wasTooLarge(const QNetworkReply* reply) {
    return reply->property(kTooLargeProperty).toBool();
}

void HttpTransfer::send(QNetworkAccessManager* manager, const QNetworkRequest& request,
                        const QByteArray& verb, const QByteArray& body, QHttpMultiPart* multipart,
                        qint64 timeoutMs, std::function<void(const HttpResult&)> done) {
    QNetworkReply* reply = multipart ? manager->sendCustomRequest(request, verb, multipart)
                                     : manager->sendCustomRequest(request, verb, body);
    if (multipart) {
        // Giving the multipart the reply as parent ties its lifetime to the reply, which the
        // finished handler deletes later.
        multipart->setParent(reply);
    }
    // Shared because the timer callback and the finished handler are separate lambdas that must
    // see the same flag.
    auto timedOut = std::make_shared<bool>(false);
    const Scheduler::Handle timer =
        Seam<Scheduler>::get().after(timeoutMs, [reply = QPointer(reply), timedOut] {
            if (reply && reply->isRunning()) {
                *timedOut = true;
                reply->abort();
            }
        });
    abortWhenLarger(reply, kMaxReplyBytes);
    QObject::connect(
        reply, &QNetworkReply::finished, reply, [reply, timer, timedOut, done = std::move(done)] {
            // Cancels the time-out first so it cannot fire against a finished reply; tryGet also
            // copes with no scheduler being installed.
            if (auto* scheduler = Seam<Scheduler>::tryGet()) {
                scheduler->cancel(timer);
            }
            HttpResult result;
            // Stays 0 when no HTTP status arrived, as when the connection itself fails.
            result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            result.contentType = mimeType(reply->header(QNetworkRequest::ContentTypeHeader));
            result.body = reply->readAll();
            // The order matters: the size cap and the time-out both end in abort(), so their own
            // marks are checked before the reply's error. A non-2xx status is preferred over the
            // transport error Qt also reports for it, so a 404 gives httpStatus(404, "Not Found").
            if (wasTooLarge(reply)) {
                result.body.clear();
                result.error = NetError::badReply(
                    QString(
                        "The reply is larger than %1 MB, which no reply of the service is; it was not read")
                        .arg(kMaxReplyBytes / (1024 * 1024)));
            } else if (*timedOut) {
                result.error = NetError::transport(QNetworkReply::TimeoutError, "The request timed out");
            } else if (result.status != 0 && (result.status < 200 || result.status > 299)) {
                result.error = NetError::httpStatus(
                    result.status,
                    QString::fromUtf8(
                        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray()));
            } else if (reply->error() != QNetworkReply::NoError) {
                result.error = NetError::transport(reply->error(), reply->errorString());
            }
            // deleteLater rather than delete, because this code runs inside the reply's own
            // signal.
            reply->deleteLater();
            done(result);
        });
}

std::optional<NetError> HttpTransfer::acceptJson(const HttpResult& result, const QList<QByteArray>& accepted,
                                                 QJsonValue& reply) {
    // The output is reset first, so a caller that ignores the error never sees a value left from
    // before.
    reply = QJsonValue(QJsonValue::Undefined);
    if (result.error) {
        return result.error;
    }
    // An empty body without a content type passes this check (for example, a 204 reply) and then
    // gives Undefined below.
    if (!accepted.isEmpty() && !accepted.contains(result.contentType) &&
        !(result.contentType.isEmpty() && result.body.isEmpty())) {
        return NetError::badReply(QString("The reply has the unacceptable content type \"%1\"")
                                      .arg(QString::fromUtf8(result.contentType)));
    }
    // A body of only whitespace counts as empty.
    if (result.body.trimmed().isEmpty()) {
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(result.body, &parseError);
    if (document.isNull()) {
        return NetError::badReply("The reply is not JSON: " + parseError.errorString());
    }
    reply = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    return std::nullopt;
}

QByteArray HttpTransfer::formEncode(const Fields& fields) {
    QByteArray encoded;
    for (const auto& [key, value] : fields) {
        if (!encoded.isEmpty()) {
            encoded += '&';
        }
        // Keys and values use the same set of unreserved characters, so the pair ("a b", "x&y")
        // becomes "a%20b=x%26y".
        encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return encoded;
}

QString HttpTransfer::percentEncodeKeepingEscapes(const QString& text, const QByteArray& allowed) {
    QString encoded;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // "%41" is copied as it is, while "%4G" or a trailing "%4" gets its "%" encoded as "%25".
        if (c == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
            hexDigitValue(text[i + 2]) >= 0) {
            encoded += c;
            continue;
        }
        // A surrogate pair is one character: encode both halves together.
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString piece = text.mid(i, length);
        encoded += QString::fromLatin1(QUrl::toPercentEncoding(piece, allowed));
        // Skips the low half of a surrogate pair; the loop's own increment adds the last step.
        i += length - 1;
    }
    return encoded;
}

}  // namespace sorvel
