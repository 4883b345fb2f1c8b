#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sorvel {

// Which addresses of an AI assistant page are files to save, under which extension, and how the bytes of a
// data address are read. Pure text rules; the AI page host applies them.
class AiDownloadRules {
  public:
    // The nine download endings, in test order (plain text endings, case-sensitive, no dot).
    static const QStringList& downloadEndings();
    // Whether a navigation to `address` is also to be saved as a file.
    static bool isDownload(const QString& address);
    // The extension to save under: for an http(s) address the last "."-piece of the suggested file name; for
    // a data address the type table's extension of its MIME type; "" when none applies.
    static QString getFileSuffixWithFileName(const QString& fileName, const QString& address);
    // Whether a file of this extension may be written at all: the download endings and the type table's
    // extensions only, so that no server can have a program or launcher saved.
    static bool isAllowedExtension(const QString& extension);

    // The bytes of a "data:" address (Base64 or percent-encoded); nothing when it is not a well-formed data
    // address.
    static std::optional<QByteArray> dataUrlBytes(const QString& address);
    // The file name that a Content-Disposition header suggests; empty when it names none.
    static QString fileNameFromContentDisposition(const QByteArray& header);

    // The script that reads a blob address inside the page and posts its data address to "PlaySound". The
    // address enters the script as a JSON string literal.
    static QString blobReadScript(const QString& blobAddress);

    // An address as the log may show it: without its query (it may carry a signature), fragment and user
    // info, and of a data address only the part before its contents (at most 80 characters).
    static QString loggableAddress(const QString& address);
};

}  // namespace sorvel
