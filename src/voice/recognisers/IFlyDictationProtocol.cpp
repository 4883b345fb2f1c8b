/*
 * Builds the dictation service's signed WebSocket address and JSON audio frames, and reads its
 * result messages, all as stateless functions. signedUrl chains signedText, signature and
 * authorization. The frames carry status 0, 1 and 2 for first, middle and last, and only the first
 * holds the app id and service options.
 */
#include "voice/recognisers/IFlyDictationProtocol.h"

#include "foundation/HttpTransfer.h"
#include "foundation/StringCoding.h"
#include "voice/recognisers/RecognisedWords.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace sorvel::IFlyDictationProtocol {
namespace {
const QString kFormat = "audio/L16;rate=16000";

// Every frame's data object has the same format and raw encoding. Only the status and the Base64
// audio change, and the last frame sends an empty chunk.
QJsonObject audioData(int status, const QByteArray& pcm) {
    return QJsonObject{{"status", status},
                       {"format", kFormat},
                       {"encoding", "raw"},
                       {"audio", QString::fromLatin1(pcm.toBase64())}};
}

QByteArray pretty(const QJsonObject& frame) {
    return QJsonDocument(frame).toJson(QJsonDocument::Indented);
}
}  // namespace

QString signedText(const QString& host, const QString& date) {
    // The request line uses the same kPath as signedUrl's address, so the signed text names the
    // path that is actually requested.
    return QString("host: %1\ndate: %2\nGET %3 HTTP/1.1").arg(host, date, QString::fromLatin1(kPath));
}

QString signature(const QString& apiSecret, const QString& host, const QString& date) {
    return hmacSHA256WithSecret(apiSecret, signedText(host, date));
}

QString authorization(const QString& apiKey, const QString& signatureText) {
    const QString text =
        QString(R"(api_key="%1", algorithm="hmac-sha256", headers="host date request-line", )"
                R"(signature="%2")")
            .arg(apiKey, signatureText);
    // The whole parameter string, quotes and commas included, is Base64-encoded so that it travels
    // as one query value.
    return kx_base64EncodeString(text);
}

QUrl signedUrl(const Credentials& credentials, const QString& date) {
    const QString auth =
        authorization(credentials.apiKey, signature(credentials.apiSecret, credentials.host, date));
    const QString address = QString("%1://%2%3?authorization=%4&date=%5&host=%6")
                                .arg(credentials.scheme, credentials.host, QString::fromLatin1(kPath), auth,
                                     date, credentials.host);
    // The characters a URL query allows stay as they are; everything else is percent-encoded.
    const QByteArray encoded = QUrl::toPercentEncoding(address, HttpTransfer::kUrlQueryAllowed);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QByteArray firstFrame(const QString& appId, const QString& language, bool punctuation,
                      const QByteArray& pcm) {
    // An empty language falls back to zh-cn, which then also gets the Mandarin accent below.
    const QString code = language.isEmpty() ? QStringLiteral("zh-cn") : language;
    QJsonObject business{{"language", code},           {"domain", "iat"}, {"vad_eos", 60000},
                         {"ptt", punctuation ? 1 : 0}, {"dwa", "wpgs"},   {"rlang", "zh-hk"}};
    // The accent is a choice among the Chinese accents; other languages have none.
    if (code.startsWith("zh", Qt::CaseInsensitive)) {
        business.insert("accent", "mandarin");
    }
    return pretty(QJsonObject{
        {"common", QJsonObject{{"app_id", appId}}}, {"business", business}, {"data", audioData(0, pcm)}});
}

QByteArray middleFrame(const QByteArray& pcm) {
    return pretty(QJsonObject{{"data", audioData(1, pcm)}});
}

QByteArray lastFrame() {
    return pretty(QJsonObject{{"data", audioData(2, QByteArray())}});
}

Result parseResult(const QString& message) {
    Result result;
    const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
    // Any non-zero code returns at once with empty text, type None and last false.
    result.ok = object.value("code").toInt() == 0;
    if (!result.ok) {
        return result;
    }
    const QJsonObject data = object.value("data").toObject().value("result").toObject();
    const RecognisedWords words = recognisedWordsOf(data);
    result.text = words.text;
    result.type = words.type;
    // ls is read from the result object, not the top level; when it is absent the result does not
    // count as last.
    result.last = data.value("ls").toBool();
    return result;
}

}  // namespace sorvel::IFlyDictationProtocol
