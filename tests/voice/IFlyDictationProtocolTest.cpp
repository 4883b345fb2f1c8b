/*
 * Checks IFlyDictationProtocol, the free functions that sign the dictation WebSocket address,
 * build the JSON audio frames and parse replies. Signing is layered. signedText builds the host,
 * date and request-line text. signature derives a Base64 string from that text and a secret.
 * authorization wraps the key and signature in a header string and Base64-encodes it. signedUrl
 * then puts authorization, date and host into the query. Frames run first, middle and last, marked
 * by data.status 0, 1 and 2. parseResult turns one reply into ok, text, type and last.
 */
#include "voice/recognisers/IFlyDictationProtocol.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace protocol = sorvel::IFlyDictationProtocol;

// The service's own published signing example.
TEST(IFlyDictationProtocol, SignsLikeTheServicesPublishedExample) {
    // A fixed date keeps the signature reproducible. The three signed lines are joined by \n with
    // no trailing newline.
    const QString date = "Wed, 10 Jul 2019 07:35:43 GMT";
    EXPECT_EQ(protocol::signedText("iat-api.xfyun.cn", date),
              "host: iat-api.xfyun.cn\ndate: Wed, 10 Jul 2019 07:35:43 GMT\nGET /v2/iat HTTP/1.1");
    EXPECT_EQ(protocol::signature("secretxxxxxxxx2df7900c09xxxxxxxx", "iat-api.xfyun.cn", date),
              "Hp2Gz5DhWWhD9nStPRmDuk8Sf3ofhjZGV1PsJ/ST2Ui=");
    // authorization returns Base64, so the test decodes it before comparing. toLatin1 is enough
    // because Base64 is ASCII.
    const QByteArray authorization =
        QByteArray::fromBase64(protocol::authorization("keyxxxxxxxx8ee279348519exxxxxxxx",
                                                       "Hp2Gz5DhWWhD9nStPRmDuk8Sf3ofhjZGV1PsJ/ST2Ui=")
                                   .toLatin1());
    EXPECT_EQ(
        authorization,
        R"(api_key="keyxxxxxxxx8ee279348519exxxxxxxx", algorithm="hmac-sha256", )"
        R"(headers="host date request-line", signature="Hp3Ty4ZkSBmL8jKyOLpQiv9Sr5nvmeYEH7WsL/ZO2Jg=")");
}

TEST(IFlyDictationProtocol, TheAddressEncodesOnlyWhatAQueryMayNotHold) {
    // The first field is used as the host, key "k" and secret "secret" feed the signature, and the
    // last field becomes the URL scheme.
    const protocol::Credentials credentials{"iat-api.xfyun.cn", "5d2f27bf", "k", "secret", "wss"};
    const QUrl url = protocol::signedUrl(credentials, "Wed, 10 Jul 2019 07:35:43 GMT");
    const QByteArray encoded = url.toEncoded();
    EXPECT_TRUE(encoded.startsWith("wss://iat-api.xfyun.cn/v2/iat?authorization=")) << encoded.constData();
    // Spaces in the date are percent-encoded as %20, while commas and colons stay literal. The
    // query keeps the order authorization, date, host.
    EXPECT_TRUE(encoded.contains("&date=Wed,%2010%20Jul%202019%2007:35:43%20GMT&host=iat-api.xfyun.cn"))
        << encoded.constData();
    // The peer reads back exactly what was signed.
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("date", QUrl::FullyDecoded), "Wed, 10 Jul 2019 07:35:43 GMT");
    const QString auth = query.queryItemValue("authorization", QUrl::FullyDecoded);
    // The decoded authorization must equal one recomputed from the same key, secret, host and
    // date.
    EXPECT_EQ(auth, protocol::authorization("k", protocol::signature("secret", "iat-api.xfyun.cn",
                                                                     "Wed, 10 Jul 2019 07:35:43 GMT")));
}

TEST(IFlyDictationProtocol, FramesCarryTheirStatusAndAudio) {
    const QByteArray pcm("\x01\x02\x03\x04", 4);
    // The third argument sets ptt: false gives the number 0 and true gives 1. The four bytes 01 02
    // 03 04 become "AQIDBA==".
    const QByteArray first = protocol::firstFrame("5d2f27bf", "zh-cn", false, pcm);
    EXPECT_TRUE(first.contains('\n'));  // pretty-printed
    const QJsonObject firstObject = QJsonDocument::fromJson(first).object();
    EXPECT_EQ(firstObject["common"].toObject()["app_id"].toString(), "5d2f27bf");
    const QJsonObject business = firstObject["business"].toObject();
    EXPECT_EQ(business["language"].toString(), "zh-cn");
    EXPECT_EQ(business["accent"].toString(), "mandarin");
    EXPECT_TRUE(business["ptt"].isDouble());
    EXPECT_EQ(business["ptt"].toInt(), 0);
    EXPECT_EQ(business["vad_eos"].toInt(), 60000);
    EXPECT_EQ(business["dwa"].toString(), "wpgs");
    EXPECT_EQ(business["rlang"].toString(), "zh-hk");
    EXPECT_EQ(firstObject["data"].toObject()["status"].toInt(), 0);
    EXPECT_EQ(firstObject["data"].toObject()["audio"].toString(), "AQIDBA==");
    EXPECT_EQ(
        QJsonDocument::fromJson(protocol::firstFrame("a", "zh-cn", true, pcm))["business"]["ptt"].toInt(), 1);

    const QJsonObject middle = QJsonDocument::fromJson(protocol::middleFrame(pcm)).object();
    // Middle frames hold only "data", with status 1 and the fixed 16 kHz raw L16 format.
    EXPECT_EQ(middle.keys(), QStringList{"data"});
    EXPECT_EQ(middle["data"].toObject()["status"].toInt(), 1);
    EXPECT_EQ(middle["data"].toObject()["format"].toString(), "audio/L16;rate=16000");
    EXPECT_EQ(middle["data"].toObject()["encoding"].toString(), "raw");

    // The last frame carries status 2 and an empty audio string.
    const QJsonObject last = QJsonDocument::fromJson(protocol::lastFrame()).object();
    EXPECT_EQ(last["data"].toObject()["status"].toInt(), 2);
    EXPECT_EQ(last["data"].toObject()["audio"].toString(), "");
}

TEST(IFlyDictationProtocol, ParsesResults) {
    struct Case {
        const char* message;
        bool ok;
        const char* text;
        sorvel::AsrResultType type;
        bool last;
    };
    // parseResult joins the first candidate of each word, so "今天" + nothing + "好" gives "今天好". ls
    // true sets last, and a nonzero code clears ok. A reply without a result, non-JSON text, and
    // fields of the wrong type all stay ok with empty text and None.
    const Case cases[] = {
        {R"({"code":0,"data":{"result":{"ws":[{"cw":[{"w":"今天"},{"w":"金天"}]},{"cw":[]},{"cw":[{"w":"好"}]}],)"
         R"("pgs":"apd"}}})",
         true, "今天好", sorvel::AsrResultTypeAppend, false},
        {R"({"code":0,"data":{"result":{"ws":[{"cw":[{"w":"天气"}]}],"pgs":"rpl","ls":true}}})", true, "天气",
         sorvel::AsrResultTypeReplace, true},
        {R"({"code":10165,"message":"invalid handle"})", false, "", sorvel::AsrResultTypeNone, false},
        {R"({"code":0,"data":{"status":2}})", true, "", sorvel::AsrResultTypeNone, false},
        {"not json", true, "", sorvel::AsrResultTypeNone, false},
        {R"({"code":0,"data":{"result":{"ws":"oops","pgs":7}}})", true, "", sorvel::AsrResultTypeNone, false},
    };
    for (const Case& c : cases) {
        const protocol::Result result = protocol::parseResult(QString::fromUtf8(c.message));
        EXPECT_EQ(result.ok, c.ok) << c.message;
        EXPECT_EQ(result.text, QString::fromUtf8(c.text)) << c.message;
        EXPECT_EQ(result.type, c.type) << c.message;
        EXPECT_EQ(result.last, c.last) << c.message;
    }
}
