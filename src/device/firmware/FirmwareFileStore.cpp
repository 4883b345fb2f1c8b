/*
 * Turns an offered firmware address into a usable file in the Documents folder and reports it
 * through `done`. pathForUrl checks the address, takes a file name from it and joins it to the
 * Documents folder. fetch reuses a file already at that path when it passes imageProblem, and
 * otherwise downloads the address with no redirects. It writes the body only after the same checks
 * pass. Every path through fetch ends by calling `done` with either a path or a reason.
 */
#include "device/firmware/FirmwareFileStore.h"

#include "device/firmware/OTAManagerTest.h"
#include "foundation/HttpTransfer.h"
#include "platform/AppPaths.h"
#include "platform/Log.h"
#include "platform/LoopbackHost.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QSaveFile>

namespace sorvel {

QString FirmwareFileStore::fileNameOfUrl(const QUrl& url) {
    const QString name = url.fileName(QUrl::FullyDecoded);
    // The name is checked after full decoding, so an encoded "%2F" becomes "/" and is rejected.
    // This keeps the path joined in pathForUrl a single entry of the Documents folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0))) {
        return {};
    }
    return name;
}

bool FirmwareFileStore::isAllowedAddress(const QUrl& url) {
    return isHttpsOrLoopbackHttp(url);
}

QString FirmwareFileStore::imageProblem(const QByteArray& image) {
    if (image.isEmpty()) {
        return QStringLiteral("the firmware file is empty");
    }
    // The size limit is tested before the validity mark is looked for.
    if (image.size() > kMaxImageBytes) {
        return QStringLiteral("the firmware file is larger than %1 bytes").arg(kMaxImageBytes);
    }
    if (!OTAManagerTest::checkBinValidate(image)) {
        return QStringLiteral("the firmware file is not an image for this mouse");
    }
    return {};
}

QString FirmwareFileStore::pathForUrl(const QUrl& url) {
    const QString name = fileNameOfUrl(url);
    // The folder is created if needed; an empty result makes the whole path empty.
    const QString documents = AppPaths::ensureDir(AppPaths::documentsDir());
    if (!isAllowedAddress(url) || name.isEmpty() || documents.isEmpty()) {
        return {};
    }
    return documents + QLatin1Char('/') + name;
}

void FirmwareFileStore::fetch(QNetworkAccessManager* manager, const QUrl& url,
                              std::function<void(const QString& path, const QString& problem)> done) {
    const QString path = pathForUrl(url);
    if (path.isEmpty()) {
        done({}, QStringLiteral("the firmware address is not a usable https address"));
        return;
    }
    KXLog("%1", path);
    QFile cached(path);
    if (cached.exists()) {
        // The size is checked before readAll, so an oversized cached file is never read whole. A
        // cached file that cannot be opened or fails a check is deleted, and the address is
        // fetched again.
        if (cached.open(QIODevice::ReadOnly) && cached.size() <= kMaxImageBytes &&
            imageProblem(cached.readAll()).isEmpty()) {
            KXLog("document 中已存在此bin文件，无需下载");
            done(path, {});
            return;
        }
        cached.close();
        KXLog("the firmware file kept earlier cannot be used; it is fetched again");
        QFile::remove(path);
    }
    KXLog("document 中不存在此bin文件，执行bin下载");
    QNetworkRequest request(url);
    // With no redirects allowed, only the address that passed isAllowedAddress is fetched.
    request.setMaximumRedirectsAllowed(0);
    HttpTransfer::send(manager, request, "GET", {}, nullptr, kTimeoutMs,
                       [path, done = std::move(done)](const HttpResult& result) {
                           if (result.error) {
                               done({}, result.error->description());
                               return;
                           }
                           if (const QString problem = imageProblem(result.body); !problem.isEmpty()) {
                               done({}, problem);
                               return;
                           }
                           // QSaveFile writes to a temporary file and replaces `path` only on
                           // commit, so a failed write leaves no partial image there.
                           QSaveFile file(path);
                           if (!file.open(QIODevice::WriteOnly)) {
                               done({}, QStringLiteral("the firmware file cannot be written"));
                               return;
                           }
                           file.setPermissions(AppPaths::kPrivateFile);
                           file.write(result.body);
                           if (!file.commit()) {
                               done({}, QStringLiteral("the firmware file cannot be written"));
                               return;
                           }
                           done(path, {});
                       });
}

}  // namespace sorvel
