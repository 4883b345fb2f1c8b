/*
 * Gathers stateless helpers for time stamps, hashes and MACs, Base64, JSON parsing,
 * hardware-address lookup, punctuation trimming, hex and binary conversion, and URL encoding. The
 * time helpers share the Scheduler seam's clock, and the C locale fixes the names in formatted
 * dates. Reading or parsing failures give an empty text, an invalid variant or no value; none of
 * them raises an error.
 */
#include "foundation/StringCoding.h"

#include "foundation/HexDigits.h"

#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/Seam.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QNetworkInterface>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

namespace sorvel {
namespace {
QDateTime now() {
    return Seam<Scheduler>::get().now();
}

QString hexDigest(const QByteArray& bytes, QCryptographicHash::Algorithm algorithm) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, algorithm).toHex());
}

bool isTrimmedPunctuation(QChar c) {
    // The set holds ASCII and full-width marks. The ASCII comma and exclamation mark are not in
    // it, so deleteCharacters() keeps them.
    static const QString set = QStringLiteral(
        "\"#$%&'()*+-.=?@[\\]^_{|}~\u00A5\u2022\u20AC\u3001\u3002\u300C\u300D"
        "\uFF02\uFF08\uFF09\uFF0F\uFF1A\uFF1B\uFF1C\uFF1E\uFF1F");
    return set.contains(c);
}
}  // namespace

QString kx_getCurrentTimeStamp() {
    // Gives seconds since the epoch, whereas kx_currentTimeStr() gives milliseconds.
    return QString::number(now().toSecsSinceEpoch());
}

QString kx_currentTimeStr() {
    return QString::number(now().toMSecsSinceEpoch());
}

QString kx_getCurrentDateString() {
    // "yyyy" is the calendar year (a week-based year would give the next year in the last days of December).
    return QLocale::c().toString(now().toLocalTime(), QStringLiteral("yyyyMMddHHmmss"));
}

QString kx_rfc1123String() {
    // The C locale keeps the day and month names in English whatever the user's locale, and the
    // time is converted to UTC to match the fixed GMT suffix.
    return QLocale::c().toString(now().toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) +
           QStringLiteral(" GMT");
}

QString kx_md5(const QString& text) {
    return hexDigest(text.toUtf8(), QCryptographicHash::Md5);
}

QString get32BitMD5String(const QString& text) {
    return kx_md5(text);
}

QString get16BitMD5String(const QString& text) {
    // Takes characters 9 to 24 of the 32-digit hex digest, its middle half.
    return get32BitMD5String(text).mid(8, 16);
}

QString getFileMD5StrFromPath(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("");
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Streams the file through the hash; a read failure gives an empty text, just as an open
    // failure does.
    if (!hash.addData(&file)) {
        return QStringLiteral("");
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString sha256Value(const QString& text) {
    return hexDigest(text.toUtf8(), QCryptographicHash::Sha256);
}

QString hmacSHA256WithSecret(const QString& secret, const QString& content) {
    const QByteArray mac =
        QMessageAuthenticationCode::hash(content.toUtf8(), secret.toUtf8(), QCryptographicHash::Sha256);
    // Unlike the hash helpers, this returns the MAC as Base64, not hex.
    return QString::fromLatin1(mac.toBase64());
}

QString kx_base64EncodeString(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString base64EncodeString(const QString& text) {
    return kx_base64EncodeString(text);
}

std::optional<QString> kx_base64DecodeString(const QString& text) {
    const QByteArray encoded = text.toLatin1();
    // Strict: only the Base64 alphabet with its padding, in whole groups of four.
    if (encoded.size() % 4 != 0 || QString::fromLatin1(encoded) != text) {
        return std::nullopt;
    }
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString result = utf8(*decoded);
    // Bytes that are not valid UTF-8 are refused, not decoded with replacement characters.
    if (utf8.hasError()) {
        return std::nullopt;
    }
    // An empty input passes every check and comes back as an empty, non-null text.
    if (result.isNull()) {
        result = QStringLiteral("");
    }
    return result;
}

std::optional<QString> base64DecodeString(const QString& text) {
    return kx_base64DecodeString(text);
}

QVariant dictionaryWithJsonString(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // An empty or malformed text gives an invalid QVariant. Valid JSON gives a map for an object
    // and a list for an array.
    if (error.error != QJsonParseError::NoError) {
        return {};
    }
    return document.toVariant();
}

QString kx_getMacAddress() {
    QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    // Sorting by interface index keeps the choice the same when several adapters have addresses.
    std::sort(interfaces.begin(), interfaces.end(),
              [](const QNetworkInterface& a, const QNetworkInterface& b) { return a.index() < b.index(); });
    for (const QNetworkInterface& interface : interfaces) {
        if (interface.flags().testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        const QString address = interface.hardwareAddress().toUpper();
        // Only the 17-character colon form counts, and an all-zero address is skipped.
        if (address.size() == 17 && address != QStringLiteral("00:00:00:00:00:00")) {
            return address;
        }
    }
    KXLog("no network interface with a hardware address");
    return {};
}

QString deleteCharacters(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedPunctuation(text.at(begin))) {
        ++begin;
    }
    while (end > begin && isTrimmedPunctuation(text.at(end - 1))) {
        --end;
    }
    // Punctuation is stripped before white space, so " .a. " stops at the spaces on both ends and
    // loses only them, giving ".a.".
    QString trimmed = text.mid(begin, end - begin).trimmed();
    if (trimmed.isNull()) {
        trimmed = QStringLiteral("");
    }
    return trimmed;
}

QString puncMapByPuncStr(const QString& text) {
    return text;
}

bool punctuationComparison(const QString& text) {
    static const QStringList marks{QStringLiteral("，"), QStringLiteral("。"), QStringLiteral("？"),
                                   QStringLiteral("！"), QStringLiteral(","),  QStringLiteral("."),
                                   QStringLiteral("?"),  QStringLiteral("!")};
    // The whole text must equal one mark: "。" matches, while "。。" and "a." do not.
    return marks.contains(text);
}

QString getBinaryByHex(const QString& hex) {
    QString bits = QStringLiteral("");
    for (QChar c : hex) {
        const int digit = hexDigitValue(c);
        if (digit >= 0) {
            // Each hex digit becomes four bits; for example, 5 gives "101", which is padded to
            // "0101". Characters with a negative hexDigitValue are skipped.
            bits += QString::number(digit, 2).rightJustified(4, QLatin1Char('0'));
        }
    }
    return bits;
}

QString convertDecimalSystemFromBinarySystem(const QString& bits) {
    // Unsigned arithmetic: a text longer than 64 characters wraps instead of overflowing.
    quint64 value = 0;
    for (QChar c : bits) {
        // Characters outside 0 to 9 add nothing. For example, "101" goes 1, 2, then 5.
        const quint64 digit = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - u'0' : 0;
        value = value * 2 + digit;
    }
    return QString::number(value);
}

QByteArray convertHexStrToData(const QString& hex) {
    if (hex.isEmpty()) {
        return {};
    }
    QByteArray bytes;
    qsizetype position = 0;
    // An odd-length text takes its first digit as a byte of its own, so "abc" is read as "a" and
    // then "bc". The mask keeps the low eight bits.
    if (hex.size() % 2 == 1) {
        bytes.append(static_cast<char>(leadingHexValue(QStringView(hex).left(1)) & 0xFF));
        position = 1;
    }
    for (; position < hex.size(); position += 2) {
        bytes.append(static_cast<char>(leadingHexValue(QStringView(hex).mid(position, 2)) & 0xFF));
    }
    return bytes;
}

QString mm_urlencode(const QString& text) {
    // Letters, digits and "-._~" stay; everything else, "+" included, is percent-encoded, and the space
    // becomes "+". (A URL query class would leave "+" alone, which a server reads as a space.)
    QByteArray encoded = QUrl::toPercentEncoding(text);
    // A literal "%" is encoded as "%25", so each "%20" comes from a space: "a b+c" becomes
    // "a+b%2Bc".
    encoded.replace("%20", "+");
    return QString::fromLatin1(encoded);
}

QString mm_stringByCombineComponents(const QStringList& components, const QString& separator) {
    if (components.isEmpty()) {
        return {};
    }
    return components.join(separator);
}

}  // namespace sorvel
