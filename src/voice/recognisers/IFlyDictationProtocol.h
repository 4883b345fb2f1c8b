#pragma once

#include "voice/recognisers/AudioAsrSuperService.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace sorvel {

// The wire format of the streaming dictation service: the signed connection address, the JSON audio frames
// and the results it sends back. Pure functions, so that both the recogniser and the tests' loopback peer
// speak exactly the same format.
namespace IFlyDictationProtocol {

struct Credentials {
    QString host;  // "iat-api.xfyun.cn"; tests use "127.0.0.1:port"
    QString appId;
    QString apiKey;
    QString apiSecret;
    QString scheme = "wss";
};

inline constexpr char kPath[] = "/v2/iat";

// "host: H\ndate: D\nGET /v2/iat HTTP/1.1", the text that the signature covers.
QString signedText(const QString& host, const QString& date);
// Base64 of HMAC-SHA256 over the signed text, keyed with the API secret.
QString signature(const QString& apiSecret, const QString& host, const QString& date);
// Base64 of 'api_key="K", algorithm="hmac-sha256", headers="host date request-line", signature="S"'.
QString authorization(const QString& apiKey, const QString& signature);
// scheme://host/v2/iat?authorization=A&date=D&host=H, percent-encoded as a URL query: the date's spaces
// become %20 while ",", ":", "+", "/" and "=" stay. The address carries the API key: never log it.
QUrl signedUrl(const Credentials& credentials, const QString& date);

// Frames, as pretty-printed JSON. The audio is Base64 of the PCM chunk. The first frame carries the service
// options: the speech language in the service's own code ("ja_jp", "ko_kr", "ru-ru"; "zh-cn" when none is
// given) and, for Chinese only, the Mandarin accent.
QByteArray firstFrame(const QString& appId, const QString& language, bool punctuation, const QByteArray& pcm);
QByteArray middleFrame(const QByteArray& pcm);
QByteArray lastFrame();

struct Result {
    bool ok = false;                         // code 0
    QString text;                            // the first candidate of every word, joined
    AsrResultType type = AsrResultTypeNone;  // by "pgs": rpl 1, apd 2, else 0
    bool last = false;                       // "ls": the utterance's last result
};
// One text message of the service. A message that is not a JSON object counts as code 0 without a result.
Result parseResult(const QString& message);

}  // namespace IFlyDictationProtocol
}  // namespace sorvel
