/*
 * Tests the scene layer: SceneReplyDecoder turning a parsed reply into an ok flag plus a payload
 * or a NetError, and KXHttpRequestManager sending scenes to a LoopbackHttpServer whose replies are
 * queued in order. Each network test points a base-URL setting at the loopback server and sends a
 * scene with a Reports collector as its callback. It waits for the report, then checks both the
 * report and the request the server recorded. Fakes installed through Seam cover the offline path
 * and drive the timeout without real waiting.
 */
#include "fakes/FakeNetworkReachability.h"
#include "fakes/VirtualScheduler.h"
#include "foundation/KXBaiduAccessNetScene.h"
#include "foundation/KXFeedbackScene.h"
#include "foundation/KXGetDeployScene.h"
#include "foundation/KXGetSystemIpScene.h"
#include "foundation/KXHttpRequestManager.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/SceneReplyDecoder.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/Log.h"
#include "servers/LoopbackHttpServer.h"
#include "support/ServiceSettingOverride.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>

using sorvel::KXHttpRequestManager;
using sorvel::NetError;
using sorvel::SceneReplyDecoder;
using sorvel::test::LoopbackHttpServer;
using sorvel::test::ScriptedHttpReply;

namespace {
// Text that is not valid JSON gives a null document, which is not an array, so the result is an
// empty object.
QJsonValue json(const char* text) {
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// The fields are the result type, then the names of the code, message and data fields, then
// twoFloor. When twoFloor is given, it is a key read inside data: fields(2, "x") on data {"x":1}
// yields 1.
SceneReplyDecoder::Fields fields(qint64 type, QString twoFloor = {}) {
    return {type, "rc", "msg", "data", twoFloor};
}

// Records every callback in arrival order, so a test can tell one report apart from none or two.
struct Reports {
    QList<std::pair<bool, QVariant>> all;
    KXHttpRequestManager::SceneCallback callback() {
        return [this](bool ok, const QVariant& payload) { all.append({ok, payload}); };
    }
    // Waits for the first report, then a little longer, so that a second one would be seen.
    bool waitForOne() {
        const bool arrived = sorvel::test::waitUntil([this] { return !all.isEmpty(); });
        sorvel::test::waitUntil([] { return false; }, 50);
        // This is false both when nothing arrived and when a second report came during the extra
        // 50 of waiting.
        return arrived && all.size() == 1;
    }
    // These read the first report, so a caller must first have seen waitForOne succeed.
    bool ok() const { return all.first().first; }
    QVariant payload() const { return all.first().second; }
    NetError error() const { return all.first().second.value<NetError>(); }
};

// A scene of the base kind whose address the test chooses.
class AddressScene : public sorvel::KXNetBaseScene {
  public:
    // The test chooses the address and method freely, while the query parameters and headers still
    // come from KXNetBaseScene.
    QString address;
    QString method = "GET";
    QString requestURL() const override { return address; }
    QString httpMethod() const override { return method; }
};

// The scene pointer is moved into the shared manager together with the collector's callback.
void send(std::shared_ptr<sorvel::KXNetSceneInterface> scene, Reports& reports) {
    KXHttpRequestManager::sharedKXHttpRequestManager()->httpRequestWithScene(std::move(scene),
                                                                             reports.callback());
}
}  // namespace

// A string code is read by its leading digits: "7" gives 7 and "12abc" gives 12. A reply with no
// code counts as success, with the whole object as payload. A zero code with no data gives an
// empty payload.
TEST(SceneReplyDecoder, DecodesEachResultTypeAndAlwaysReportsOnce) {
    struct Case {
        const char* reply;
        SceneReplyDecoder::Fields fields;
        bool ok;
        QVariant payload;  // for failures: the error's code
    };
    const QVariantMap dataX{{"x", 1}};
    // Type 0 returns the value as it is. Type 3 reads translations[0].text from an array, giving
    // an empty string for an empty array or an empty list, and -1 for any other shape. Type 4
    // returns the semantic array, or the first pars value when there is one. Type 5 and an array
    // under type 2 give -1.
    const std::vector<Case> cases{
        {R"({"rc":0,"data":{"x":1}})", fields(2), true, dataX},
        {R"({"rc":0,"data":{"x":1}})", fields(2, "x"), true, 1},
        {R"({"rc":"7","msg":"bad"})", fields(2), false, 7},
        {R"({"rc":"12abc"})", fields(1), false, 12},
        {R"({"msg":"no code"})", fields(1), true, QVariantMap{{"msg", "no code"}}},
        {R"({"rc":0})", fields(2), true, QVariant()},
        {R"([1])", fields(0), true, QVariantList{1}},
        {R"([])", fields(3), true, QString()},
        {R"([{"translations":[{"text":"hi"}]}])", fields(3), true, "hi"},
        {R"([{"translations":[]}])", fields(3), true, QString()},
        {R"({"translations":[]})", fields(3), false, -1},
        {R"([{"translations":{}}])", fields(3), false, -1},
        {R"({"rc":0,"semantic":[{"pars":[]}]})", fields(4), true,
         QVariantList{QVariantMap{{"pars", QVariantList{}}}}},
        {R"({"rc":0,"semantic":[{"pars":[{"value":"v"}]}]})", fields(4), true, "v"},
        {R"({"rc":0,"semantic":{}})", fields(4), false, -1},
        {R"({"rc":3,"semantic":[]})", fields(4), false, 3},
        {R"({"rc":0})", fields(5), false, -1},
        {R"([{"rc":0}])", fields(2), false, -1},
    };
    for (const Case& c : cases) {
        const auto report = SceneReplyDecoder::decode(json(c.reply), c.fields);
        EXPECT_EQ(report.ok, c.ok) << c.reply;
        if (c.ok) {
            EXPECT_EQ(report.payload, c.payload) << c.reply;
        } else {
            EXPECT_EQ(report.payload.value<NetError>().code, c.payload.toLongLong()) << c.reply;
        }
    }
    // A failure carries the reply's msg text as the error's domain.
    const NetError bad =
        SceneReplyDecoder::decode(json(R"({"rc":"7","msg":"bad"})"), fields(2)).payload.value<NetError>();
    EXPECT_EQ(bad.domain, "bad");
    // An undefined value, as for a reply with no body, gives code -2 and the app's localized text
    // as domain.
    const NetError empty =
        SceneReplyDecoder::decode(QJsonValue(QJsonValue::Undefined), fields(0)).payload.value<NetError>();
    EXPECT_EQ(empty.code, -2);
    EXPECT_EQ(empty.domain, sorvel::XRLLocalizedString::xrlAppLocalizedString("系统错误"));
}

// The decoder writes exactly one line per decode, naming the kind and size of the data field, and
// the value itself never appears. "t0k3n" has 5 characters, which is why the text case logs 5.
TEST(SceneReplyDecoder, LogsTheShapeOfTheDataItHandsBackButNeverItsContent) {
    QStringList lines;
    sorvel::log::setSinkForTesting([&lines](const QString& line) { lines << line; });
    struct Case {
        const char* reply;
        const char* logged;
    };
    for (const Case& c :
         {Case{R"({"rc":0,"data":{"access_token":"t0k3n","n":1}})", "holds an object of 2 members"},
          Case{R"({"rc":0,"data":["t0k3n"]})", "holds a list of 1 items"},
          Case{R"({"rc":0,"data":"t0k3n"})", "holds a text of 5 characters"},
          Case{R"({"rc":0})", "holds nothing"}}) {
        // The lines are cleared so that the size check counts only this decode's line.
        lines.clear();
        SceneReplyDecoder::decode(json(c.reply), fields(2));
        ASSERT_EQ(lines.size(), 1) << c.reply;
        EXPECT_TRUE(lines.first().contains(QString("reply field \"data\" ") + c.logged))
            << lines.first().toStdString();
        EXPECT_FALSE(lines.first().contains("t0k3n"));
    }
}

// The base URL ends in "/", yet the target is "/api/getClientIpAddress" with a single slash. A
// reply without "rc" still succeeds, with the whole object as payload, and this scene sends a
// text/html content type.
TEST(KXNetBaseScene, SendsTheCommonParametersAndTheSceneHeaderAsGiven) {
    LoopbackHttpServer server;
    sorvel::test::setServiceSetting("backend/base_url", server.baseUrl() + "/");
    sorvel::KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setSn("kxwo0a00aabbccdd");
    server.enqueue(ScriptedHttpReply::json(R"({"ip":"127.0.0.1"})"));
    Reports reports;
    send(std::make_shared<sorvel::KXGetSystemIpScene>(), reports);
    ASSERT_TRUE(reports.waitForOne());
    EXPECT_TRUE(reports.ok());
    EXPECT_EQ(reports.payload().toMap().value("ip"), "127.0.0.1");
    EXPECT_EQ(server.requests().first().target, "/api/getClientIpAddress");
    EXPECT_EQ(server.requests().first().header("content-type"), "text/html;charset=utf-8");

    auto scene = std::make_shared<AddressScene>();
    // "%2F" is a valid escape and is kept. The "%" before "zz" is not followed by two hex digits,
    // so it becomes "%25".
    scene->address = server.baseUrl() + "/a b/%2F%zz#frag";
    server.enqueue(ScriptedHttpReply::json(R"({"rc":0,"data":"done"})"));
    Reports common;
    send(scene, common);
    ASSERT_TRUE(common.waitForOne());
    EXPECT_EQ(common.payload(), "done");
    const auto& request = server.requests().last();
    // An escape that is already there stays one; a lone "%" and "#" are encoded.
    EXPECT_EQ(request.path(), "/a%20b/%2F%25zz%23frag");
    // There are exactly six common query parameters: sn from the user info, the "KXWO" channel, a
    // three-part dotted version, and macAddr, pid and vid, whose values are not checked here.
    const auto query = request.queryFields();
    EXPECT_EQ(query.value("sn"), "kxwo0a00aabbccdd");
    EXPECT_EQ(query.value("channelName"), "KXWO");
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(query.value("clientversion")).hasMatch())
        << qPrintable(query.value("clientversion"));
    EXPECT_EQ(QStringList(query.keys()),
              (QStringList{"channelName", "clientversion", "macAddr", "pid", "sn", "vid"}));

    // Parameters and headers that the sender sets replace the defaults instead of joining them.
    scene->setMyParameters({{"only", "C++ 你"}});
    scene->setMyRequestHeader({{"X-Token", "t"}});
    server.enqueue(ScriptedHttpReply::json(R"({"rc":0})"));
    Reports replaced;
    send(scene, replaced);
    ASSERT_TRUE(replaced.waitForOne());
    // The query now holds only the sender's field, and "+" and non-ASCII text come back intact, so
    // both were encoded. The default text/html header is gone.
    EXPECT_EQ(server.requests().last().queryFields(), (QMap<QString, QString>{{"only", "C++ 你"}}));
    EXPECT_EQ(server.requests().last().header("x-token"), "t");
    EXPECT_TRUE(server.requests().last().header("content-type").isEmpty());
}

// A POST sends its parameters as a JSON object with application/json, and the number 2 stays a
// number in the body.
TEST(KXNetBaseScene, PostSendsItsParametersOrItsOwnBody) {
    LoopbackHttpServer server;
    sorvel::test::setServiceSetting("backend/base_url", server.baseUrl());
    auto feedback = std::make_shared<sorvel::KXFeedbackScene>();
    feedback->setMyParameters({{"content", "hello"}, {"n", 2}});
    server.enqueue(ScriptedHttpReply::json(R"({"rc":0,"data":{"id":9}})"));
    Reports reports;
    send(feedback, reports);
    ASSERT_TRUE(reports.waitForOne());
    EXPECT_EQ(reports.payload().toMap().value("id"), 9);
    const auto& request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path(), "/api/addUserFeedback");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(), (QJsonObject{{"content", "hello"}, {"n", 2}}));

    // The raw body is sent as it is even though the parameters are still set, and the given
    // Content-Type replaces the JSON one.
    feedback->setMyRequestBody("raw body");
    feedback->setMyRequestHeader({{"Content-Type", "text/plain"}});
    server.enqueue(ScriptedHttpReply::json(R"({"rc":0})"));
    Reports raw;
    send(feedback, raw);
    ASSERT_TRUE(raw.waitForOne());
    EXPECT_EQ(server.requests().last().body, "raw body");
    EXPECT_EQ(server.requests().last().header("content-type"), "text/plain");
}

// An HTTP error reports its status code. A wrong content type or unparsable JSON reports -1, an
// empty body reports -2 (the decoder's undefined case), and a non-zero "rc" reports that value. A
// new Reports per case means that each wait counts only its own report.
TEST(KXNetBaseScene, EveryFailureReportsOnceWithItsReason) {
    LoopbackHttpServer server;
    sorvel::test::setServiceSetting("backend/base_url", server.baseUrl());
    struct Case {
        const char* what;
        ScriptedHttpReply reply;
        qint64 code;
    };
    const std::vector<Case> cases{
        {"status", ScriptedHttpReply::json("{}", 500), 500},
        {"content type", ScriptedHttpReply::json("{}", 200, "application/xml"), -1},
        {"not JSON", ScriptedHttpReply::json("{oops", 200), -1},
        {"empty body", ScriptedHttpReply::json("", 200), -2},
        {"non-zero code", ScriptedHttpReply::json(R"({"rc":4,"msg":"no"})"), 4},
    };
    for (const Case& c : cases) {
        server.enqueue(c.reply);
        Reports reports;
        send(std::make_shared<sorvel::KXFeedbackScene>(), reports);
        ASSERT_TRUE(reports.waitForOne()) << c.what;
        EXPECT_FALSE(reports.ok()) << c.what;
        EXPECT_EQ(reports.error().code, c.code) << c.what;
    }

    // Known to be unreachable: nothing is sent, the interface text comes back.
    auto& reachability = sorvel::Seam<sorvel::NetworkReachability>::install(
        std::make_unique<sorvel::test::FakeNetworkReachability>());
    reachability.current = sorvel::NetworkReachability::Status::NotReachable;
    // The request count is taken before sending, so an equal count afterwards shows that nothing
    // reached the server.
    const auto sent = server.requests().size();
    Reports offline;
    send(std::make_shared<sorvel::KXFeedbackScene>(), offline);
    ASSERT_TRUE(offline.waitForOne());
    // Offline, the payload is the localized message as a plain string, not a NetError.
    EXPECT_EQ(offline.payload().toString(), sorvel::XRLLocalizedString::xrlAppLocalizedString("请检查网络"));
    EXPECT_EQ(server.requests().size(), sent);
}

TEST(KXNetBaseScene, MissingAddressesAndSilentServersFail) {
    Reports unset;
    // With no backend address set, the scene still reports once, as a failure whose message names
    // the missing setting key.
    send(std::make_shared<sorvel::KXGetSystemIpScene>(), unset);
    ASSERT_TRUE(unset.waitForOne());
    EXPECT_FALSE(unset.ok());
    EXPECT_TRUE(unset.error().message.contains("backend/base_url"));

    LoopbackHttpServer server;
    sorvel::test::setServiceSetting("backend/base_url", server.baseUrl());
    sorvel::test::TestEnvironment::restartProgram();  // settings are read once per run
    // The virtual scheduler replaces the real one, so the request timeout moves only when advance
    // is called.
    auto& clock =
        sorvel::Seam<sorvel::Scheduler>::install(std::make_unique<sorvel::test::VirtualScheduler>());
    ScriptedHttpReply silent;
    silent.neverAnswer = true;
    server.enqueue(silent);
    Reports reports;
    send(std::make_shared<sorvel::KXGetSystemIpScene>(), reports);
    // Waiting for the server to receive the request first means the clock is advanced only after
    // the request is in flight.
    ASSERT_TRUE(server.waitForRequests(1));
    // After 9999 scheduler units, no report has come.
    clock.advance(9999);
    sorvel::test::waitUntil([] { return false; }, 50);
    EXPECT_TRUE(reports.all.isEmpty());
    // One more unit makes 10000 in all, and the timeout reports QNetworkReply::TimeoutError as its
    // code.
    clock.advance(1);
    ASSERT_TRUE(reports.waitForOne());
    EXPECT_EQ(reports.error().code, QNetworkReply::TimeoutError);
}

// The token scene uses its own base-URL setting and sends its parameters in the query with a
// no-store cache header. The payload is the access_token string alone, not the whole object.
TEST(KXNetBaseScene, TheBaiduTokenSceneHandsBackTheToken) {
    LoopbackHttpServer server;
    sorvel::test::setServiceSetting("baidu_ocr/base_url", server.baseUrl());
    sorvel::test::setServiceSetting("backend/base_url", server.baseUrl());
    auto scene = std::make_shared<sorvel::KXBaiduAccessNetScene>();
    scene->setMyParameters({{"grant_type", "client_credentials"}});
    server.enqueue(ScriptedHttpReply::json(R"({"access_token":"24.abc","expires_in":2592000})"));
    Reports reports;
    send(scene, reports);
    ASSERT_TRUE(reports.waitForOne());
    EXPECT_TRUE(reports.ok());
    EXPECT_EQ(reports.payload(), "24.abc");
    EXPECT_EQ(server.requests().first().target, "/oauth/2.0/token?grant_type=client_credentials");
    EXPECT_EQ(server.requests().first().header("cache-control"), "no-store");

    // The serial is one query value, whatever characters it holds.
    const QList<QPair<QString, QString>> serials{{"kxwo01", "kxwo01"},
                                                 {"a&b=c#d e+f/%", "a%26b%3Dc%23d%20e%2Bf%2F%25"}};
    for (const auto& [sn, encoded] : serials) {
        auto deploy = std::make_shared<sorvel::KXGetDeployScene>();
        deploy->sn = sn;
        server.enqueue(ScriptedHttpReply::json(R"({"x":1})"));
        Reports deployReports;
        send(deploy, deployReports);
        ASSERT_TRUE(deployReports.waitForOne());
        // Each reserved character is percent-encoded, "+" included as %2B so that it is not read
        // as a space, and decoding the query gives back the exact serial.
        EXPECT_EQ(server.requests().last().target, "/mouse/v1/getDeploy?sn=" + encoded);
        EXPECT_EQ(server.requests().last().queryFields().value("sn"), sn);
    }
}
