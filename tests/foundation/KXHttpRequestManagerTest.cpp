/*
 * Tests the shared request manager's calls to the language server, the feedback backend, the
 * translation service and the text recognition service, plus the HttpTransfer layer beneath them.
 * A LoopbackHttpServer plays every remote peer, and configureAll points all service settings at
 * it. Each call reports through an Outcome that counts callbacks, so a test can require that
 * exactly one of success or failure ran. LogCapture collects every log line to check that secrets
 * and addresses never reach the log. Timeouts are driven by a virtual scheduler and reachability
 * by a fake source, both installed through Seam, so no test depends on wall time or the real
 * network.
 */
#include "fakes/FakeNetworkReachability.h"
#include "fakes/VirtualScheduler.h"
#include "foundation/HttpTransfer.h"
#include "foundation/KXHttpRequestManager.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "platform/Log.h"
#include "servers/LoopbackHttpServer.h"
#include "support/ServiceSettingOverride.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using sorvel::KXHttpRequestManager;
using sorvel::NetError;
using sorvel::test::LoopbackHttpServer;
using sorvel::test::ScriptedHttpReply;

namespace {
// Test credentials. The peer in the translation test recomputes signatures with kSecretKey, and
// the signature test uses the same id and key.
const QString kAppId = "2015063000000001";
const QString kSecretKey = "12345678";
const QString kClientId = "client-id-of-the-test";
const QString kClientSecret = "client-secret-of-the-test";

// Every log line of the test, so that no credential ever reaches the log.
struct LogCapture {
    QStringList lines;
    // The sink is installed in the constructor, so only lines logged after a LogCapture is created
    // are captured.
    LogCapture() {
        sorvel::log::setSinkForTesting([this](const QString& line) { lines << line; });
    }
    bool contains(const QString& text) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& line) { return line.contains(text); });
    }
};

// Points every service base URL at the loopback server. The backend URL is given with a trailing
// slash and the others without.
void configureAll(const LoopbackHttpServer& server) {
    sorvel::test::setServiceSetting("backend/base_url", server.baseUrl() + "/");
    sorvel::test::setServiceSetting("language_server/base_url", server.baseUrl());
    sorvel::test::setServiceSetting("baidu/base_url", server.baseUrl());
    sorvel::test::setServiceSetting("baidu/app_id", kAppId);
    sorvel::test::setServiceSetting("baidu/secret_key", kSecretKey);
    sorvel::test::setServiceSetting("baidu_ocr/base_url", server.baseUrl());
    sorvel::test::setServiceSetting("baidu_ocr/client_id", kClientId);
    sorvel::test::setServiceSetting("baidu_ocr/client_secret", kClientSecret);
}

// The outcome of one request: exactly one callback is expected.
struct Outcome {
    // calls counts every callback, so a second callback after the first would show up as 2.
    int calls = 0;
    bool ok = false;
    QJsonValue reply;
    QString text;
    NetError error;

    // Each factory returns a callback that captures this, so the Outcome must outlive the request
    // it is passed to.
    KXHttpRequestManager::JsonSuccess json() {
        return [this](const QJsonValue& value) {
            ++calls;
            ok = true;
            reply = value;
        };
    }
    KXHttpRequestManager::TextSuccess textSuccess() {
        return [this](const QString& value) {
            ++calls;
            ok = true;
            text = value;
        };
    }
    KXHttpRequestManager::Failure failure() {
        return [this](const NetError& value) {
            ++calls;
            ok = false;
            error = value;
        };
    }
    // Waits until any callback has run, and returns false if none runs within waitUntil's limit.
    bool wait() {
        return sorvel::test::waitUntil([this] { return calls > 0; });
    }
};

KXHttpRequestManager* manager() {
    return KXHttpRequestManager::sharedKXHttpRequestManager();
}

// Sends a translation from an auto-detected language to "zh" and waits for a callback. It then
// idles 50 ms so a late second callback can still be counted before calls is required to be
// exactly 1.
QString translate(const QString& q, Outcome& outcome) {
    manager()->httpBaiduTranslateRequestWithQ(q, "auto", "zh", outcome.textSuccess(), outcome.failure());
    EXPECT_TRUE(outcome.wait());
    sorvel::test::waitUntil([] { return false; }, 50);  // a second callback would arrive now
    EXPECT_EQ(outcome.calls, 1);
    return outcome.text;
}
}  // namespace

TEST(KXHttpRequestManager, LanguageRequestsAskTheLanguageServerAndAcceptItsJsonTypes) {
    LoopbackHttpServer server;
    configureAll(server);
    // A language map keyed by the app id, with resp_code "1", as the success body.
    const QByteArray config = R"({"resp_code":"1","datas":{"Sorvel-Quen-Daderi":{"zh":"中文"}}})";
    struct Case {
        QByteArray contentType;
        bool accepted;
    };
    // JSON, JavaScript and plain-text content types are accepted as JSON replies, while XML is
    // refused and reaches failure.
    for (const Case& c : {Case{"application/json", true}, Case{"text/javascript; charset=utf-8", true},
                          Case{"text/plain", true}, Case{"application/xml", false}}) {
        server.enqueue(ScriptedHttpReply::json(config, 200, c.contentType));
        Outcome outcome;
        manager()->getMainAppConfigLanguse("zh", outcome.json(), outcome.failure());
        ASSERT_TRUE(outcome.wait());
        EXPECT_EQ(outcome.ok, c.accepted) << c.contentType.constData();
        if (c.accepted) {
            // resp_code is the caller's business: "1" still reaches success.
            EXPECT_EQ(outcome.reply.toObject().value("resp_code").toString(), "1");
        }
    }
    // Every request in the loop hits the same endpoint, so the first one is checked for method,
    // path and query.
    const auto& request = server.requests().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path(), "/api-product/internationalization/mainAppIdJson");
    EXPECT_EQ(request.queryFields(),
              (QMap<QString, QString>{{"languageCode", "zh"}, {"appId", "Sorvel-Quen-Daderi"}}));

    // An empty datas list with resp_code "0" is also a success.
    server.enqueue(ScriptedHttpReply::json(R"({"resp_code":"0","datas":[]})"));
    Outcome list;
    manager()->getAppUILanguseWithSuccess(list.json(), list.failure());
    ASSERT_TRUE(list.wait());
    EXPECT_TRUE(list.ok);
    EXPECT_EQ(server.requests().last().path(), "/api-product/applicationLanguage/mainAppIdLanguages");
    EXPECT_EQ(server.requests().last().queryFields(),
              (QMap<QString, QString>{{"appId", "Sorvel-Quen-Daderi"}}));

    // LogCapture is created here so only the failed request's lines are inspected.
    LogCapture log;
    server.enqueue(ScriptedHttpReply::json("{}", 503));
    Outcome failed;
    manager()->getAppUILanguseWithSuccess(failed.json(), failed.failure());
    ASSERT_TRUE(failed.wait());
    EXPECT_FALSE(failed.ok);
    // The HTTP status of a failed request becomes the error code.
    EXPECT_EQ(failed.error.code, 503);
    EXPECT_TRUE(log.contains("请求失败---"));
}

TEST(KXHttpRequestManager, RequestsWithoutTheirSettingsFailAtOnceNamingTheKey) {
    LoopbackHttpServer server;
    struct Case {
        const char* missingKey;
        std::function<void(Outcome&)> send;
    };
    const std::vector<Case> cases{
        {"language_server/base_url",
         [](Outcome& o) { manager()->getMainAppConfigLanguse("zh", o.json(), o.failure()); }},
        {"backend/base_url",
         [](Outcome& o) { manager()->httpSendFeedbackWithParameters({}, o.json(), o.failure()); }},
        {"baidu/secret_key",
         [](Outcome& o) {
             manager()->httpBaiduTranslateRequestWithQ("a", "en", "zh", o.textSuccess(), o.failure());
         }},
        {"baidu_ocr/client_secret",
         [](Outcome& o) { manager()->getBaiduOcrTokenSuccess(o.json(), o.failure()); }},
    };
    // Only these settings are set, so each case misses the key it names while its other settings
    // are present. The failure arrives before the call returns, since calls is checked without
    // waiting. It names the key and the settings file, and no request reaches the server.
    sorvel::test::setServiceSetting("baidu/base_url", server.baseUrl());
    sorvel::test::setServiceSetting("baidu/app_id", kAppId);
    sorvel::test::setServiceSetting("baidu_ocr/base_url", server.baseUrl());
    sorvel::test::setServiceSetting("baidu_ocr/client_id", kClientId);
    for (const Case& c : cases) {
        Outcome outcome;
        c.send(outcome);
        EXPECT_EQ(outcome.calls, 1) << c.missingKey;
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.error.message.contains(c.missingKey)) << outcome.error.message.toStdString();
        EXPECT_TRUE(outcome.error.message.contains("services.ini"));
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(KXHttpRequestManager, FeedbackIsAMultipartFormWithThisRunsLogFile) {
    LoopbackHttpServer server;
    configureAll(server);
    // The log file holds CRLF, non-ASCII text and a boundary-like line, so the multipart body is
    // checked to carry it unchanged.
    const QString logPath = sorvel::test::TestEnvironment::documentsDir() + "/Log/run.log";
    QDir().mkpath(QFileInfo(logPath).path());
    QFile logFile(logPath);
    ASSERT_TRUE(logFile.open(QIODevice::WriteOnly));
    logFile.write("line one\r\nline two: 你好 --boundary-like--\n");
    logFile.close();
    // Registering the path on the user-info singleton is what makes feedback attach the file.
    sorvel::KXUserInfoData::sharedKXUserInfoData()->setLogFilepath(logPath);

    // rc 1 comes back through success as plain JSON.
    server.enqueue(ScriptedHttpReply::json(R"({"rc":1})"));
    Outcome outcome;
    manager()->httpSendFeedbackWithParameters({{"content", "C++ & 反馈"}, {"contact", "a@b.c"}},
                                              outcome.json(), outcome.failure());
    ASSERT_TRUE(outcome.wait());
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.reply.toObject().value("rc").toInt(), 1);

    const auto& request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path(), "/api/addUserFeedback");
    // Python's email package, independent of Qt, reads the form back.
    QProcess python;
    // The script parses the raw body as an HTTP-policy MIME message. For each part it prints the
    // field name, file name, content type and the payload with escapes, so non-ASCII and control
    // characters compare as ASCII.
    python.start("python3", {"-c", R"(
import sys, email, email.policy
raw = sys.stdin.buffer.read()
message = email.message_from_bytes(raw, policy=email.policy.HTTP)
for part in message.iter_parts():
    print(part.get_param('name', header='content-disposition'), part.get_filename(), part['content-type'],
          part.get_payload(decode=True).decode('utf-8').encode('unicode_escape').decode('ascii'))
)"});
    // Prepending the request's content-type header and a blank line gives a MIME message whose
    // boundary the parser can find.
    python.write("Content-Type: " + request.header("content-type") + "\r\n\r\n" + request.body);
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(10000));
    // The output is trimmed of its final newline and split into one line per part, and three parts
    // are expected.
    const QStringList parts = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split('\n');
    ASSERT_EQ(parts.size(), 3) << python.readAllStandardError().toStdString();
    // Parts come out in the order contact, content, log. The two plain fields have no file name or
    // content type. The log part uses field "log" and file name "name.log", although the file on
    // disk is run.log.
    EXPECT_EQ(parts[0].toStdString(), "contact None None a@b.c");
    EXPECT_EQ(parts[1].toStdString(), R"(content None None C++ & \u53cd\u9988)");
    EXPECT_EQ(parts[2].toStdString(),
              R"(log name.log log line one\r\nline two: \u4f60\u597d --boundary-like--\n)");

    // An empty dictionary sends the log part alone; a reply that is not JSON is a success with nothing.
    server.enqueue(ScriptedHttpReply::text("thanks", "text/plain"));
    Outcome onlyLog;
    manager()->httpSendFeedbackWithParameters({}, onlyLog.json(), onlyLog.failure());
    ASSERT_TRUE(onlyLog.wait());
    EXPECT_TRUE(onlyLog.ok);
    EXPECT_TRUE(onlyLog.reply.isUndefined());
    // One Content-Disposition header means exactly one part, the log file.
    EXPECT_EQ(server.requests().last().body.count("Content-Disposition"), 1);
    EXPECT_TRUE(server.requests().last().body.contains("filename=\"name.log\""));
}

TEST(KXHttpRequestManager, FeedbackWithoutALogFileSendsTheFieldsAndFailuresAreLogged) {
    LoopbackHttpServer server;
    configureAll(server);
    LogCapture log;
    server.enqueue(ScriptedHttpReply::json("{}", 500));
    Outcome outcome;
    manager()->httpSendFeedbackWithParameters({{"content", "x"}}, outcome.json(), outcome.failure());
    ASSERT_TRUE(outcome.wait());
    // The logged form-data error shows the log part was dropped, yet the request still goes out
    // with the other field.
    EXPECT_TRUE(log.contains("❌log文件formData错误❌"));
    EXPECT_FALSE(outcome.ok);
    // The 500 status becomes the error code, and a line starting "Error: " is logged.
    EXPECT_EQ(outcome.error.code, 500);
    EXPECT_TRUE(log.contains("Error: "));
    const QByteArray body = server.requests().first().body;
    EXPECT_TRUE(body.contains("name=\"content\""));
    EXPECT_FALSE(body.contains("name=\"log\""));
}

TEST(KXHttpRequestManager, BaiduSignatureMatchesThePublishedExample) {
    // The dictionary holds appid, q, salt and the key under "pwd", and the fixed hex digest pins
    // the result.
    EXPECT_EQ(
        KXHttpRequestManager::generateSignWithBaiduDict(
            {{"appid", "2015063000000001"}, {"q", "apple"}, {"salt", "1435660288"}, {"pwd", "12345678"}}),
        "f89f9594663708c1605f3d736d01d2d4");
    // Over 300 draws the salt text must always parse to an integer from 500 to 1000 inclusive.
    for (int i = 0; i < 300; ++i) {
        const int salt = KXHttpRequestManager::baiduSalt().toInt();
        ASSERT_GE(salt, 500);
        ASSERT_LE(salt, 1000);
    }
}

TEST(KXHttpRequestManager, TranslationIsASignedFormAndItsRepliesBecomeText) {
    LoopbackHttpServer server;
    configureAll(server);
    LogCapture log;
    // The peer checks the signature the way the service does, from the form fields it received.
    QByteArray nextResult;
    // The handler recomputes the MD5 signature from the received form fields and the secret key. A
    // mismatched field or encoding gets a service-style error reply instead of nextResult.
    server.setHandler([&](const sorvel::test::RecordedHttpRequest& request) {
        const auto form = request.formFields();
        const QString expected = QString::fromLatin1(
            QCryptographicHash::hash((form["appid"] + form["q"] + form["salt"] + kSecretKey).toUtf8(),
                                     QCryptographicHash::Md5)
                .toHex());
        if (form["sign"] != expected || form["appid"] != kAppId) {
            return ScriptedHttpReply::json(R"({"error_code":"54001","error_msg":"Invalid Sign"})");
        }
        return ScriptedHttpReply::json(nextResult);
    });

    struct Case {
        QByteArray result;
        QString text;
    };
    // One result gives its dst. Two results are each preceded by a newline, giving "\na\nb". An
    // empty list gives an empty string.
    const std::vector<Case> cases{
        {R"({"from":"en","to":"zh","trans_result":[{"src":"a","dst":"a"}]})", "a"},
        {R"({"trans_result":[{"dst":"a"},{"dst":"b"}]})", "\na\nb"},
        {R"({"trans_result":[]})", ""},
    };
    for (const Case& c : cases) {
        nextResult = c.result;
        Outcome outcome;
        // The query holds '+', a space, non-ASCII text, '&', '=' and '%', so form encoding and
        // decoding must both keep it intact.
        EXPECT_EQ(translate("C++ 你好 a&b=c%", outcome), c.text);
        EXPECT_TRUE(outcome.ok) << outcome.error.description().toStdString();
    }
    const auto& request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path(), "/api/trans/vip/translate");
    EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.formFields().value("q"), "C++ 你好 a&b=c%");
    EXPECT_EQ(request.formFields().value("from"), "auto");
    EXPECT_EQ(request.formFields().value("to"), "zh");
    // The key only feeds the signature and must appear neither in the body nor in the log.
    EXPECT_FALSE(request.body.contains(kSecretKey.toUtf8()));
    EXPECT_FALSE(log.contains(kSecretKey));
}

TEST(KXHttpRequestManager, TranslationWithoutAResultReachesTheFailureCallback) {
    LoopbackHttpServer server;
    configureAll(server);
    struct Case {
        ScriptedHttpReply reply;
        qint64 code;
    };
    // An error body with the string error_code "54001" fails with that number. An HTML reply fails
    // with code 0, and a 502 status fails with 502.
    const std::vector<Case> cases{
        {ScriptedHttpReply::json(R"({"error_code":"54001","error_msg":"Invalid Sign"})"), 54001},
        {ScriptedHttpReply::text("<html>busy</html>", "text/html"), 0},
        {ScriptedHttpReply::json("{}", 502), 502},
    };
    for (const Case& c : cases) {
        server.enqueue(c.reply);
        Outcome outcome;
        translate("apple", outcome);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error.code, c.code);
    }
}

TEST(KXHttpRequestManager, TextRecognitionTokenAndRequestKeepTheirSecretsOutOfTheLog) {
    LoopbackHttpServer server;
    configureAll(server);
    LogCapture log;
    // The token contains '+', '/', '=', '&', '#' and a space, all of which need escaping in a
    // query.
    const QString token = "24.a+b/c=&x#y 1";
    server.enqueue(ScriptedHttpReply::json(QJsonDocument(QJsonObject{{"access_token", token}}).toJson()));
    Outcome tokenOutcome;
    manager()->getBaiduOcrTokenSuccess(tokenOutcome.json(), tokenOutcome.failure());
    ASSERT_TRUE(tokenOutcome.wait());
    ASSERT_TRUE(tokenOutcome.ok);
    EXPECT_EQ(tokenOutcome.reply.toObject().value("access_token").toString(), token);
    const auto& tokenRequest = server.requests().first();
    EXPECT_EQ(tokenRequest.method, "POST");
    EXPECT_EQ(tokenRequest.path(), "/oauth/2.0/token");
    // The credentials travel as form fields although both headers name JSON, and the test pins
    // that exact combination.
    EXPECT_EQ(tokenRequest.header("content-type"), "application/json");
    EXPECT_EQ(tokenRequest.header("accept"), "application/json");
    EXPECT_EQ(tokenRequest.formFields(), (QMap<QString, QString>{{"grant_type", "client_credentials"},
                                                                 {"client_id", kClientId},
                                                                 {"client_secret", kClientSecret}}));

    // The recognition call takes its token from the language manager, so the token is stored there
    // first.
    sorvel::LanguageManger::sharedLanguageManger()->setAccessToken(token);
    const QString image = "iVBORw0KGgo+/AAAA==";
    server.enqueue(ScriptedHttpReply::json(R"({"words_result":[{"words":"你好"}],"words_result_num":1})"));
    Outcome ocr;
    manager()->baiduCharacterRecognitionWithImageUrlcode(image, ocr.json(), ocr.failure());
    ASSERT_TRUE(ocr.wait());
    ASSERT_TRUE(ocr.ok);
    EXPECT_EQ(
        ocr.reply.toObject().value("words_result").toArray().first().toObject().value("words").toString(),
        "你好");
    const auto& ocrRequest = server.requests().last();
    EXPECT_EQ(ocrRequest.path(), "/rest/2.0/ocr/v1/general_basic");
    // Each reserved character is percent-encoded, for example '+' as %2B and the space as %20, so
    // the server decodes the token unchanged.
    EXPECT_EQ(ocrRequest.rawQuery(), "access_token=24.a%2Bb%2Fc%3D%26x%23y%201");
    EXPECT_EQ(ocrRequest.queryFields().value("access_token"), token);
    EXPECT_EQ(ocrRequest.formFields().value("image"), image);
    EXPECT_EQ(ocrRequest.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(log.contains("翻译成功---"));

    // The service's own error reply arrives through success; a refused status fails and logs no address.
    server.enqueue(ScriptedHttpReply::json(R"({"error_code":110,"error_msg":"Access token invalid"})"));
    Outcome serviceError;
    manager()->baiduCharacterRecognitionWithImageUrlcode(image, serviceError.json(), serviceError.failure());
    ASSERT_TRUE(serviceError.wait());
    // An error_code body with status 200 still reaches success, leaving its meaning to the caller.
    EXPECT_TRUE(serviceError.ok);
    server.enqueue(ScriptedHttpReply::json(R"({"error":"invalid_client"})", 401));
    Outcome refused;
    manager()->baiduCharacterRecognitionWithImageUrlcode(image, refused.json(), refused.failure());
    ASSERT_TRUE(refused.wait());
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(log.contains("请求失败---"));

    // Neither credential, nor the token, nor a fragment of it, nor the query-parameter name may
    // appear in any captured line.
    for (const QString& secret :
         {kClientSecret, kClientId, token, QString("24.a"), QString("access_token=")}) {
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
    }
}

TEST(KXHttpRequestManager, AServerThatNeverAnswersTimesOutOnTheScheduler) {
    LoopbackHttpServer server;
    configureAll(server);
    // With the virtual scheduler installed, the request timeout advances only through advance
    // calls, not wall time.
    auto& clock =
        sorvel::Seam<sorvel::Scheduler>::install(std::make_unique<sorvel::test::VirtualScheduler>());
    ScriptedHttpReply silent;
    silent.neverAnswer = true;
    // The server accepts the request but never replies, so only the timeout can end it.
    server.setDefaultReply(silent);
    Outcome outcome;
    manager()->httpBaiduTranslateRequestWithQ("a", "en", "zh", outcome.textSuccess(), outcome.failure());
    ASSERT_TRUE(server.waitForRequests(1));
    // One millisecond short of kDefaultTimeoutMs nothing may fire, and the 50 ms wait gives an
    // early callback time to appear. The last millisecond then ends the request with
    // QNetworkReply::TimeoutError.
    clock.advance(KXHttpRequestManager::kDefaultTimeoutMs - 1);
    sorvel::test::waitUntil([] { return false; }, 50);
    EXPECT_EQ(outcome.calls, 0);
    clock.advance(1);
    ASSERT_TRUE(outcome.wait());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error.code, QNetworkReply::TimeoutError);
}

TEST(KXHttpRequestManager, NetworkErrorTextsLoseTheirAddresses) {
    // A port on which nobody listens any more.
    QTcpServer closed;
    // Port 0 lets the system pick a free port, which is closed again so that connecting to it is
    // refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString base = QString("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    sorvel::test::setServiceSetting("baidu_ocr/base_url", base);
    sorvel::LanguageManger::sharedLanguageManger()->setAccessToken("secret-token");
    LogCapture log;
    Outcome outcome;
    manager()->baiduCharacterRecognitionWithImageUrlcode("AAAA", outcome.json(), outcome.failure());
    ASSERT_TRUE(outcome.wait());
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error.code, QNetworkReply::ConnectionRefusedError);
    EXPECT_FALSE(outcome.error.message.contains("secret-token"));
    EXPECT_FALSE(log.contains("secret-token"));
    // withoutAddresses replaces the whole URL, query included, with "<address>" and keeps the rest
    // of the message.
    EXPECT_EQ(
        sorvel::withoutAddresses("Error transferring https://h/x?access_token=abc - server replied: Bad"),
        "Error transferring <address> - server replied: Bad");
}

TEST(KXHttpRequestManager, ReachabilityIsOnlyKnownUnreachableWhenTheSystemSaysSo) {
    auto& reachability = sorvel::Seam<sorvel::NetworkReachability>::install(
        std::make_unique<sorvel::test::FakeNetworkReachability>());
    // Before any status change, the unknown state is not reported as unreachable.
    EXPECT_FALSE(manager()->validNetworkIsNotReable());
    QList<bool> reported;
    manager()->networkStatusChangeCallBack([&](bool reachable) { reported << reachable; });
    manager()->networkReachabilityManager();
    // The changes NotReachable, Unknown and Reachable report only false and true, so Unknown does
    // not reach the callback.
    reachability.change(sorvel::NetworkReachability::Status::NotReachable);
    EXPECT_TRUE(manager()->validNetworkIsNotReable());
    reachability.change(sorvel::NetworkReachability::Status::Unknown);
    reachability.change(sorvel::NetworkReachability::Status::Reachable);
    EXPECT_EQ(reported, (QList<bool>{false, true}));
}

TEST(HttpTransfer, AReplyBeyondTheSizeCapFailsCleanlyWhetherAnnouncedOrNot) {
    struct Case {
        bool announced;  // with a Content-Length header, or a body that simply runs until the close
        qint64 size;
        bool accepted;
    };
    // Sizes exactly at the cap and one byte over it, with and without Content-Length. A reply is
    // tested both when its size is known from the header and when it is known only by reading to
    // the close.
    constexpr qint64 cap = sorvel::HttpTransfer::kMaxReplyBytes;
    for (const Case& c : {Case{true, cap, true}, Case{true, cap + 1, false}, Case{false, cap, true},
                          Case{false, cap + 1, false}}) {
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, [&server, c] {
            QTcpSocket* peer = server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer, c] {
                // The reply is sent only after the blank line ending the request head has arrived.
                if (!peer->readAll().contains("\r\n\r\n")) {
                    return;
                }
                QByteArray head =
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
                if (c.announced) {
                    head += "Content-Length: " + QByteArray::number(c.size) + "\r\n";
                }
                peer->write(head + "\r\n");
                // Spaces bracketed by '[' and ']' make a valid empty JSON array of exactly c.size
                // bytes.
                QByteArray body(c.size, ' ');
                body[0] = '[';
                body[c.size - 1] = ']';
                peer->write(body);
                // Disconnecting after the write ends an unannounced body, as Connection: close
                // declares.
                peer->disconnectFromHost();
            });
        });
        QNetworkAccessManager network;
        std::optional<sorvel::HttpResult> result;
        sorvel::HttpTransfer::send(
            &network, QNetworkRequest(QUrl(QString("http://127.0.0.1:%1/").arg(server.serverPort()))), "GET",
            {}, nullptr, 30000, [&result](const sorvel::HttpResult& r) { result = r; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 30000)) << c.size;
        // Accepted replies have no error and keep every byte. Rejected ones have an empty body and
        // an error naming the 8 MB limit.
        EXPECT_EQ(!result->error.has_value(), c.accepted) << c.announced << " " << c.size;
        if (c.accepted) {
            EXPECT_EQ(result->body.size(), c.size);
        } else {
            EXPECT_TRUE(result->body.isEmpty());
            EXPECT_TRUE(result->error->message.contains("larger than 8 MB"))
                << result->error->message.toStdString();
        }
    }
}
