/*
 * Text rules for saving files from an AI assistant page. isDownload decides whether an address is
 * a file, getFileSuffixWithFileName picks its extension, and isAllowedExtension accepts only the
 * download endings plus the type table's extensions. dataUrlBytes pulls a payload out of an
 * address and fileNameFromContentDisposition pulls a suggested name out of a header.
 * blobReadScript builds page script that turns a blob address into a data address, and
 * loggableAddress shortens an address for the log. All methods are static and share only two
 * constant lists.
 */
#include "shell/web/AiDownloadRules.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QUrl>

#include <utility>

namespace sorvel {

namespace {

// MIME type prefix -> extension; the first row whose prefix matches wins.
const std::pair<const char*, const char*> kTypeTable[] = {
    {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", "docx"},
    {"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "xlsx"},
    {"application/octet-stream", "xlsx"},
    {"application/vnd.openxmlformats-officedocument.presentationml.presentation", "pptx"},
    {"application/pdf", "pdf"},
    {"attachment/file", "jpeg"},
    {"image/png", "png"},
    {"image/jpeg", "jpeg"},
    {"image/gif", "gif"},
    {"audio/mpeg", "mpeg"},
    {"video/mp4", "mp4"},
    {"text/plain", "txt"},
};

// A plain, case-sensitive suffix test against each download ending with no dot required, so
// "…/a.xlsx" matches and so does "…/mydoc".
bool endsWithDownloadEnding(const QString& text) {
    for (const QString& ending : AiDownloadRules::downloadEndings()) {
        if (text.endsWith(ending)) {
            return true;
        }
    }
    return false;
}

}  // namespace

const QStringList& AiDownloadRules::downloadEndings() {
    static const QStringList endings = {"pptx", "docx", "doc", "xls", "xlsx", "pdf", "zip", "ppt", "txt"};
    return endings;
}

bool AiDownloadRules::isDownload(const QString& address) {
    if (address.startsWith(QLatin1String("data:image/png")) ||
        address.startsWith(QLatin1String("data:att"))) {
        return true;
    }
    if (endsWithDownloadEnding(address)) {
        return true;
    }
    return address.startsWith(QLatin1String("http")) &&
           endsWithDownloadEnding(address.section(QLatin1Char('?'), 0, 0));
}

QString AiDownloadRules::getFileSuffixWithFileName(const QString& fileName, const QString& address) {
    // "http" also covers https. The last '.'-piece keeps its case, so "r.final.PDF" gives "PDF",
    // and a name without a dot gives the whole name. An address that is neither http nor a
    // matching data address gives "".
    if (address.startsWith(QLatin1String("http"))) {
        return fileName.isEmpty() ? QString() : fileName.split(QLatin1Char('.')).last();
    }
    // The test is startsWith, not equality, so parameters after the type still match. For example,
    // "data:application/pdf;base64,…" gives "pdf", and the first matching row decides.
    for (const auto& [prefix, fileType] : kTypeTable) {
        if (address.startsWith(QLatin1String("data:") + QLatin1String(prefix))) {
            return QLatin1String(fileType);
        }
    }
    return {};
}

// Membership is exact and case-sensitive: "pdf" passes and "PDF" does not.
bool AiDownloadRules::isAllowedExtension(const QString& extension) {
    if (downloadEndings().contains(extension)) {
        return true;
    }
    for (const auto& row : kTypeTable) {
        if (extension == QLatin1String(row.second)) {
            return true;
        }
    }
    return false;
}

std::optional<QByteArray> AiDownloadRules::dataUrlBytes(const QString& address) {
    if (!address.startsWith(QLatin1String("data:"))) {
        return std::nullopt;
    }
    const qsizetype comma = address.indexOf(QLatin1Char(','));
    if (comma < 0) {
        return std::nullopt;
    }
    // The metadata lies between "data:" (5 characters) and the first comma. For example,
    // "data:image/png;base64,iVBO" gives the meta "image/png;base64" and the payload "iVBO".
    const QString meta = address.mid(5, comma - 5);
    const QByteArray payload = address.mid(comma + 1).toLatin1();
    if (meta.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) {
        // A single invalid Base64 character fails the whole address instead of being skipped.
        auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            return std::nullopt;
        }
        return *decoded;
    }
    // Without ";base64" the payload is percent-decoded, so "a%20b" becomes "a b".
    return QByteArray::fromPercentEncoding(payload);
}

// Parts are split on ';' and keys are compared in lowercase. A part with no '=', or with '='
// first, is skipped. A filename* value returns at once, so it wins wherever it stands, and among
// several plain filename parts the last one is kept. For example, attachment; filename="a.pdf";
// filename*=UTF-8''r%20s.pdf gives "r s.pdf".
QString AiDownloadRules::fileNameFromContentDisposition(const QByteArray& header) {
    QString plain;
    for (const QByteArray& rawPart : header.split(';')) {
        const QByteArray part = rawPart.trimmed();
        const qsizetype equals = part.indexOf('=');
        if (equals <= 0) {
            continue;
        }
        const QByteArray key = part.left(equals).trimmed().toLower();
        QByteArray value = part.mid(equals + 1).trimmed();
        if (key == "filename*") {
            // RFC 5987: charset'language'percent-encoded
            const qsizetype quote = value.lastIndexOf('\'');
            // Only the text after the last quote is decoded. A filename* without any quote is
            // passed over and the loop goes on.
            if (quote >= 0) {
                return QString::fromUtf8(QByteArray::fromPercentEncoding(value.mid(quote + 1)));
            }
        } else if (key == "filename") {
            // Surrounding double quotes are stripped only when both are present.
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
                value = value.mid(1, value.size() - 2);
            }
            plain = QString::fromUtf8(value);
        }
    }
    return plain;
}

QString AiDownloadRules::blobReadScript(const QString& blobAddress) {
    // Serialising a one-element JSON array lets QJsonDocument escape the address's quotes and
    // backslashes. The resulting literal goes into xhr.open, and the script posts the data address
    // only when the blob fetch returns status 200.
    QByteArray quoted = QJsonDocument(QJsonArray{blobAddress}).toJson(QJsonDocument::Compact);
    quoted = quoted.mid(1, quoted.size() - 2);  // the string literal without the array's brackets
    return QStringLiteral(
               "var xhr = new XMLHttpRequest();xhr.open('GET', %1, true);xhr.responseType = 'blob';"
               "xhr.onload = function(e) {if (this.status == 200) {var blob = this.response;"
               "var reader = new FileReader();reader.readAsDataURL(blob);reader.onloadend = function() {"
               "window.webkit.messageHandlers.PlaySound.postMessage(reader.result);}}};xhr.send();")
        .arg(QString::fromUtf8(quoted));
}

// A data address keeps only its part before the first comma, cut to 80 characters, so
// "data:image/png;base64,…" gives "data:image/png;base64". Any other address loses its query,
// fragment and user info through QUrl.
QString AiDownloadRules::loggableAddress(const QString& address) {
    if (address.startsWith(QLatin1String("data:"))) {
        return address.section(QLatin1Char(','), 0, 0).left(80);
    }
    return QUrl(address).adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

}  // namespace sorvel
