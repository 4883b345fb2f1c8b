#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace sorvel {

// Text helpers shared by the recognisers, request signatures, file names and report parsers. Their outputs
// are exact: signatures and file names depend on every byte. A null QString stands for "nothing".

// Time, read from the Scheduler's clock.
// Whole seconds since 1970-01-01 00:00 UTC.
QString kx_getCurrentTimeStamp();
// Milliseconds since 1970-01-01 00:00 UTC.
QString kx_currentTimeStr();
// Local date and time as "yyyyMMddHHmmss" with the calendar year.
QString kx_getCurrentDateString();
// The time in GMT as an RFC 1123 date in English: "Mon, 14 Dec 2026 09:30:00 GMT".
QString kx_rfc1123String();

// Digests and encodings. Hex digests are lower case.
// MD5 of all the UTF-8 bytes of the text.
QString kx_md5(const QString& text);
QString get32BitMD5String(const QString& text);
// Characters 8 to 23 of get32BitMD5String.
QString get16BitMD5String(const QString& text);
// MD5 of a file's bytes; "" when nothing readable exists at the path.
QString getFileMD5StrFromPath(const QString& path);
QString sha256Value(const QString& text);
// HMAC-SHA256 with the secret's UTF-8 bytes as key over the content's UTF-8 bytes, as padded Base64.
QString hmacSHA256WithSecret(const QString& secret, const QString& content);
// Standard Base64 of the UTF-8 bytes, padded, no line breaks.
QString kx_base64EncodeString(const QString& text);
QString base64EncodeString(const QString& text);
// The decoded bytes as UTF-8 text; nothing when the input is not strict Base64 or the bytes are not UTF-8.
std::optional<QString> kx_base64DecodeString(const QString& text);
std::optional<QString> base64DecodeString(const QString& text);
// The parsed JSON object or array; an invalid QVariant when the text is not valid JSON.
QVariant dictionaryWithJsonString(const QString& text);

// Device and text helpers.
// Hardware address of the first non-loopback network interface that has one: "02:FC:00:00:00:01";
// nothing when there is none.
QString kx_getMacAddress();
// Trims the punctuation set of voice-command matching from both ends, then white space; nothing for empty
// input.
QString deleteCharacters(const QString& text);
QString puncMapByPuncStr(const QString& text);
// True for one of "，", "。", "？", "！", ",", ".", "?", "!".
bool punctuationComparison(const QString& text);
// Each hex digit as four bits, most significant first; other characters are skipped.
QString getBinaryByHex(const QString& hex);
// Sum of digit(i) * 2^(n-1-i) over the characters (non-digits count 0), as decimal text; "0" for "".
QString convertDecimalSystemFromBinarySystem(const QString& bits);
// The bytes that a hex text spells; with an odd length the first character alone is the first byte.
// Nothing (a null array) for empty input.
QByteArray convertHexStrToData(const QString& hex);
// Form encoding: space as "+", letters, digits and ".-_~" kept, every other UTF-8 byte as "%XX".
QString mm_urlencode(const QString& text);
// The texts joined with the separator; nothing for an empty list.
QString mm_stringByCombineComponents(const QStringList& components, const QString& separator);

}  // namespace sorvel
