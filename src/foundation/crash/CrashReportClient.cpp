/*
 * Uploads crash reports left by earlier runs. sendStoredReports checks the configured endpoint,
 * lists the crash folder's *.log files by name and hands an Upload record to sendNext. sendNext
 * posts one file, waits for HttpTransfer's answer and calls itself again from that answer until
 * the list is empty. The shared_ptr held by each callback keeps the Upload alive between requests.
 * done is called once at the end, and it can run before sendStoredReports returns.
 */
#include "foundation/crash/CrashReportClient.h"

#include "foundation/HttpTransfer.h"
#include "platform/Log.h"
#include "platform/ServiceSettings.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <memory>

namespace sorvel {

namespace {

struct Upload {
    QNetworkAccessManager* manager = nullptr;
    QUrl endpoint;
    QString directory;
    QStringList pending;
    QStringList sent;
    std::function<void(const QStringList&)> done;
};

// One report at a time, so a slow endpoint never has many requests open.
void sendNext(const std::shared_ptr<Upload>& upload) {
    if (upload->pending.isEmpty()) {
        if (!upload->sent.isEmpty()) {
            KXLog("sent %1 crash reports of earlier runs", upload->sent.size());
        }
        if (upload->done) {
            upload->done(upload->sent);
        }
        return;
    }
    const QString name = upload->pending.takeFirst();
    QFile file(upload->directory + QLatin1Char('/') + name);
    // An unreadable file is skipped and left in place, and it is not added to sent.
    if (!file.open(QIODevice::ReadOnly)) {
        sendNext(upload);
        return;
    }
    QNetworkRequest request(upload->endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain; charset=utf-8"));
    // Raw headers carry bytes, so any non-ASCII character in the file name is sent as %XX escapes.
    request.setRawHeader("X-Crash-Report", QUrl::toPercentEncoding(name));
    HttpTransfer::send(upload->manager, request, "POST", file.readAll(), nullptr,
                       CrashReportClient::kTimeoutMs, [upload, name](const HttpResult& result) {
                           if (result.error) {
                               KXLog("a crash report was not accepted (%1); it is kept for the next start",
                                     result.error->description());
                           } else if (QFile::remove(upload->directory + QLatin1Char('/') + name)) {
                               upload->sent << name;
                           }
                           sendNext(upload);
                       });
}

}  // namespace

void CrashReportClient::sendStoredReports(QNetworkAccessManager* manager, const QString& crashDirectory,
                                          std::function<void(const QStringList& sent)> done) {
    const QString dsn = ServiceSettings::shared().value(QString::fromLatin1(kDsnKey));
    const QUrl endpoint(dsn);
    const bool usable = endpoint.isValid() && (endpoint.scheme() == QLatin1String("https") ||
                                               endpoint.scheme() == QLatin1String("http"));
    if (!usable) {
        KXLog(dsn.isEmpty()
                  ? QStringLiteral("crash reports stay on this computer (no crash_report/dsn set)")
                  : QStringLiteral("crash_report/dsn is not an http or https address; crash reports "
                                   "stay on this computer"));
        if (done) {
            done({});
        }
        return;
    }
    auto upload = std::make_shared<Upload>();
    upload->manager = manager;
    upload->endpoint = endpoint;
    upload->directory = crashDirectory;
    // An empty directory path gives an empty list, so done runs at once with no names.
    upload->pending =
        crashDirectory.isEmpty()
            ? QStringList()
            : QDir(crashDirectory).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
    upload->done = std::move(done);
    sendNext(upload);
}

}  // namespace sorvel
