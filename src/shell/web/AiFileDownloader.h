#pragma once

#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace sorvel {

// Saves a file that an AI assistant page offers: fetches an http(s) address (or decodes a data address),
// picks the extension by the download rules, asks for a path in the save dialog (the SavePanel seam) and
// writes the bytes atomically. Nothing is offered for a failed fetch, an empty file, a file over the size cap
// or a type outside the allowed extensions.
class AiFileDownloader : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 kMaxBytes = 200LL * 1024 * 1024;

    explicit AiFileDownloader(QObject* parent = nullptr);

    void downloadFile(const QString& address);

  signals:
    // After each attempt: the path written, or empty when nothing was written (for the log and the tests).
    void finished(const QString& address, const QString& savedPath);

  private:
    void fetched(QNetworkReply* reply, const QString& address);
    void offer(const QString& address, const QString& extension, const QByteArray& bytes);
    void fail(const QString& address, const QString& why);

    QNetworkAccessManager* network_;
};

}  // namespace sorvel
