#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

namespace sorvel {

// Fetches an offered firmware file into the Documents folder, once: a file of the same name that is already
// there is used when it passes the same checks as a download. Nothing is kept that could not be flashed: the
// address must be https (http only on this computer's loopback, for tests), the file must hold between 1 byte
// and kMaxImageBytes and carry the boot loader's validity mark, and it is written atomically.
class FirmwareFileStore {
  public:
    static constexpr qint64 kMaxImageBytes = 8 * 1024 * 1024;
    static constexpr qint64 kTimeoutMs = 120000;

    // The file name of the address's last path component; empty when there is none or it is "." or "..".
    static QString fileNameOfUrl(const QUrl& url);
    static bool isAllowedAddress(const QUrl& url);
    // Why an image cannot be flashed; empty when it can.
    static QString imageProblem(const QByteArray& image);

    // The path the file of `url` would have, or empty when the address cannot be used.
    static QString pathForUrl(const QUrl& url);

    // `done` gets the path of a usable file, or an empty path and the reason. Runs on the main thread.
    static void fetch(QNetworkAccessManager* manager, const QUrl& url,
                      std::function<void(const QString& path, const QString& problem)> done);
};

}  // namespace sorvel
