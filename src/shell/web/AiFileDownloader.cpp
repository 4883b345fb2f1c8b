/*
 * Saves a file that a page offers. downloadFile either decodes a data address at once or starts an
 * HTTP GET whose reply returns in fetched, and both paths end in offer. offer checks the extension
 * and the bytes, asks the SavePanel seam for a path and writes through QSaveFile. Each rejection
 * before the dialog goes through fail, which logs and emits finished with an empty path. After the
 * dialog, finished carries the written path, or an empty one if writing failed.
 */
#include "shell/web/AiFileDownloader.h"

#include "foundation/HttpTransfer.h"
#include "platform/Log.h"
#include "platform/SavePanel.h"
#include "platform/Seam.h"
#include "shell/web/AiDownloadRules.h"
#include "shell/web/WebScheme.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>

namespace sorvel {

namespace {
// The transfer is aborted when no data moves for 60 seconds.
constexpr int kTransferTimeoutMs = 60000;
}  // namespace

AiFileDownloader::AiFileDownloader(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)) {}

void AiFileDownloader::downloadFile(const QString& address) {
    if (address.startsWith(QLatin1String("data:"))) {
        // The extension comes from the data address's MIME prefix. It is checked only later, in
        // offer, after decoding.
        const QString extension = AiDownloadRules::getFileSuffixWithFileName({}, address);
        const auto bytes = AiDownloadRules::dataUrlBytes(address);
        if (!bytes) {
            fail(address, QStringLiteral("a malformed data address"));
            return;
        }
        offer(address, extension, *bytes);
        return;
    }
    const QUrl url(address);
    if (!url.isValid() || !hasWebScheme(url)) {
        fail(address, QStringLiteral("not an http(s) or data address"));
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = network_->get(request);
    HttpTransfer::abortWhenLarger(reply, kMaxBytes);
    // The lambda runs in this object's context, so it is not called once the downloader is gone.
    // The address is captured by value for the log and the signal.
    connect(reply, &QNetworkReply::finished, this, [this, reply, address] { fetched(reply, address); });
}

void AiFileDownloader::fetched(QNetworkReply* reply, const QString& address) {
    // Scheduled first so that every return path below frees the reply.
    reply->deleteLater();
    if (HttpTransfer::wasTooLarge(reply)) {
        fail(address, QStringLiteral("the file is larger than the cap"));
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply without an HTTP status reads as 0 and fails here as well. Only a status from 200 to
    // 299 with no network error goes on.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
        fail(address, QStringLiteral("the fetch failed (HTTP %1)").arg(status));
        return;
    }
    QString fileName = AiDownloadRules::fileNameFromContentDisposition(
        reply->rawHeader(QByteArrayLiteral("Content-Disposition")));
    if (fileName.isEmpty()) {
        // Without a Content-Disposition name, the last path segment of the reply's URL supplies
        // the extension.
        fileName = reply->url().fileName();
    }
    offer(address, AiDownloadRules::getFileSuffixWithFileName(fileName, address), reply->readAll());
}

void AiFileDownloader::offer(const QString& address, const QString& extension, const QByteArray& bytes) {
    // "html" is refused with its own message before the allow list is consulted. The allow list
    // then turns away anything outside it, such as "exe".
    if (extension.isEmpty() || extension == QLatin1String("html")) {
        fail(address, QStringLiteral("no file type"));
        return;
    }
    if (!AiDownloadRules::isAllowedExtension(extension)) {
        // The extension is cut to 16 characters for the log line.
        fail(address, QStringLiteral("the type .%1 is not saved").arg(extension.left(16)));
        return;
    }
    if (bytes.isEmpty()) {
        fail(address, QStringLiteral("the file is empty"));
        return;
    }
    SavePanel* panel = Seam<SavePanel>::tryGet();
    if (!panel) {
        fail(address, QStringLiteral("no save dialog"));
        return;
    }
    // The dialog answers later, so the callback holds a QPointer and a copy of the bytes. The file
    // is still written if the downloader is gone, but finished is then not emitted.
    QPointer<AiFileDownloader> self(this);
    panel->chooseSavePath({extension}, [self, address, bytes](const QString& path) {
        QSaveFile file(path);
        // QSaveFile writes to a temporary file, and only commit puts it at the chosen path. A
        // short write or a failed commit therefore leaves no partial file there.
        const bool written =
            file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
        if (!written) {
            KXLog("the download %1 could not be written: %2", AiDownloadRules::loggableAddress(address),
                  file.errorString());
        }
        if (self) {
            emit self->finished(address, written ? path : QString());
        }
    });
}

void AiFileDownloader::fail(const QString& address, const QString& why) {
    KXLog("nothing saved from %1: %2", AiDownloadRules::loggableAddress(address), why);
    emit finished(address, QString());
}

}  // namespace sorvel
