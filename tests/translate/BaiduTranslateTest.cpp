/*
 * Drives the Baidu engine against a local peer that checks each request's sign with the same app
 * id and secret, and answers by prefixing the target code to each line of the query, or with a
 * reply queued by a case. configure writes the peer's address and credentials into the service
 * settings before the engine asks for them. EngineAnswers records each completion, and settle
 * waits a short while so that a second call would also be counted. The expected error codes are 0
 * for refused input, 1 for a request that fails or cannot be built, 2 for a reply that holds no
 * translation, 3 for a language without a Baidu code and 4 for an operation without a service.
 */
#include "fakes/VirtualScheduler.h"
#include "foundation/KXHttpRequestManager.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "platform/ServiceSettings.h"
#include "servers/BaiduTranslatePeer.h"
#include "support/TestEnvironment.h"
#include "translate/engines/BaiduTranslate.h"

#include "support/ServiceSettingOverride.h"
#include "translate/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <QTcpServer>

using sorvel::BaiduTranslate;
using sorvel::TranslateError;
using sorvel::TranslateResult;
using sorvel::test::BaiduTranslatePeer;
using sorvel::test::ScriptedHttpReply;

namespace {
// Fixed credentials shared by the settings and the peer, so a sign computed from the settings
// matches the one the peer recomputes.
const QString kAppId = "20150630000000777";
const QString kSecret = "secret-of-the-test";

void configure(const QString& baseUrl) {
    sorvel::test::setServiceSetting("baidu/base_url", baseUrl);
    sorvel::test::setServiceSetting("baidu/app_id", kAppId);
    sorvel::test::setServiceSetting("baidu/secret_key", kSecret);
}

}  // namespace

// The query holds '+', '&', '=' and non-ASCII text, so it only comes back whole if the form body
// is encoded correctly. With a language code as the target, the ids in the result stay 0.
TEST(BaiduTranslate, TextWithFormCharactersRoundTripsWithAValidSign) {
    BaiduTranslatePeer peer(kAppId, kSecret);
    configure(peer.baseUrl());
    BaiduTranslate engine;
    const QString query = "C++ a&b=c 中文";
    sorvel::test::EngineAnswers answers;
    engine.translate(query, QString("en"), answers.completion());
    answers.settle();
    // The peer lists every check a request failed, such as a wrong sign; the list is joined into
    // the failure message.
    EXPECT_TRUE(peer.problems().isEmpty()) << peer.problems().join("; ").toStdString();
    ASSERT_EQ(peer.requests().size(), 1);
    const auto form = peer.requests().first().formFields();
    EXPECT_EQ(form.value("q"), query);
    EXPECT_EQ(form.value("from"), "auto");
    EXPECT_EQ(form.value("to"), "en");
    ASSERT_TRUE(answers.result);
    EXPECT_FALSE(answers.error);
    EXPECT_EQ(answers.result->text, query);
    EXPECT_EQ(answers.result->normalResults, QStringList{"en:" + query});
    EXPECT_EQ(answers.result->from, 0u);
    EXPECT_EQ(answers.result->to, 0u);
    EXPECT_FALSE(answers.result->wordResult);
}

// The cases share one engine and one peer, so each case's queued reply is used by that case's
// request alone, and a case without one gets the peer's own translation.
TEST(BaiduTranslate, EveryReplyCompletesExactlyOnce) {
    struct Case {
        const char* name;
        QString query;
        // A queued reply replaces the peer's translation for the next request only.
        std::optional<ScriptedHttpReply> reply;  // nothing: the peer translates
        QStringList normalResults;               // when a result is expected
        std::optional<quint64> errorKind;
        QString errorPart;  // a part of the error's description
    };
    // For two lines the single joined result has a newline before each line ("\nzh:one\nzh:two"),
    // while one line has none. An empty trans_result gives one empty string, not an empty list. An
    // HTTP 500 is code 1 with the status in its description, whereas a service error body is code
    // 2 naming the service's code.
    const Case cases[] = {
        {"one line", "hello", std::nullopt, {"zh:hello"}, std::nullopt, {}},
        {"two lines", "one\ntwo", std::nullopt, {"\nzh:one\nzh:two"}, std::nullopt, {}},
        {"empty list",
         "x",
         ScriptedHttpReply::json(R"({"from":"en","to":"zh","trans_result":[]})"),
         {""},
         std::nullopt,
         {}},
        {"service error",
         "x",
         BaiduTranslatePeer::errorReply("54003", "Invalid Access Limit"),
         {},
         2,
         "54003"},
        {"not JSON", "x", ScriptedHttpReply::text("<html>busy</html>", "text/html"), {}, 2, "no translation"},
        {"server error", "x", ScriptedHttpReply::text("oops", "text/plain", 500), {}, 1, "500"},
    };
    BaiduTranslatePeer peer(kAppId, kSecret);
    configure(peer.baseUrl());
    BaiduTranslate engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply) {
            peer.enqueue(*c.reply);
        }
        sorvel::test::EngineAnswers answers;
        engine.translate(c.query, QString("zh"), answers.completion());
        answers.settle();
        if (c.errorKind) {
            EXPECT_FALSE(answers.result);
            ASSERT_TRUE(answers.error);
            EXPECT_EQ(answers.error->code(), *c.errorKind);
            EXPECT_TRUE(answers.error->localizedDescription().contains(c.errorPart))
                << answers.error->localizedDescription().toStdString();
        } else {
            ASSERT_TRUE(answers.result);
            EXPECT_EQ(answers.result->normalResults, c.normalResults);
            EXPECT_EQ(answers.result->text, c.query);
        }
    }
    // Runs after every case, so a bad sign in any request fails the test here.
    EXPECT_TRUE(peer.problems().isEmpty()) << peer.problems().join("; ").toStdString();
}

// Listening on port 0 takes a free port, and closing it before the request leaves a port that
// refuses connections, which must end as code 1 instead of hanging.
TEST(BaiduTranslate, ARefusedConnectionIsARequestError) {
    // A port on which nobody listens any more.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    configure(QString("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    BaiduTranslate engine;
    sorvel::test::EngineAnswers refused;
    engine.translate("x", QString("en"), refused.completion());
    refused.settle();
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code(), 1u);
}

// The virtual scheduler is installed before translate, so the request's time-out runs on the clock
// that advance moves, not on real time.
TEST(BaiduTranslate, AStalledRequestEndsByTheTimeOutAsARequestError) {
    BaiduTranslatePeer peer(kAppId, kSecret);
    configure(peer.baseUrl());
    ScriptedHttpReply silent;
    silent.neverAnswer = true;
    peer.enqueue(silent);
    BaiduTranslate engine;
    auto& clock =
        sorvel::Seam<sorvel::Scheduler>::install(std::make_unique<sorvel::test::VirtualScheduler>());
    sorvel::test::EngineAnswers stalled;
    engine.translate("x", QString("en"), stalled.completion());
    // Waiting until the peer has the request makes sure the time-out is already running before the
    // clock moves.
    ASSERT_TRUE(peer.server().waitForRequests(1));
    // One millisecond short of the default time-out, plus 50 ms of real waiting, must still give
    // no answer; the final millisecond must end the request as code 1.
    clock.advance(sorvel::KXHttpRequestManager::kDefaultTimeoutMs - 1);
    sorvel::test::waitUntil([] { return false; }, 50);
    EXPECT_EQ(stalled.count, 0);
    clock.advance(1);
    stalled.settle();
    ASSERT_TRUE(stalled.error);
    EXPECT_EQ(stalled.error->code(), 1u);
}

// No configure call here, so base_url is missing; the failure must be code 1 and name that
// settings key.
TEST(BaiduTranslate, MissingSettingsAreARequestErrorNamingTheKey) {
    BaiduTranslate engine;
    sorvel::test::EngineAnswers answers;
    engine.translate("x", QString("en"), answers.completion());
    answers.settle();
    ASSERT_TRUE(answers.error);
    EXPECT_EQ(answers.error->code(), 1u);
    EXPECT_TRUE(answers.error->localizedDescription().contains("baidu/base_url"));
}

// Id 7 is sent with "auto" as from, while target id 5 becomes Baidu's "en". The result still
// carries the ids that were passed in.
TEST(BaiduTranslate, TranslateBetweenIdsSendsTheTablesCodeAndAlwaysAutoAsSource) {
    BaiduTranslatePeer peer(kAppId, kSecret);
    configure(peer.baseUrl());
    BaiduTranslate engine;
    sorvel::test::EngineAnswers answers;
    engine.translate("bonjour", 7, 5, answers.completion());
    answers.settle();
    ASSERT_TRUE(answers.result);
    EXPECT_EQ(peer.requests().last().formFields().value("from"), "auto");
    EXPECT_EQ(peer.requests().last().formFields().value("to"), "en");
    EXPECT_EQ(answers.result->from, 7u);
    EXPECT_EQ(answers.result->to, 5u);

    // Id 29 has no row in Baidu's table, so the error comes back synchronously with code 3, before
    // settle and without a second request reaching the peer.
    sorvel::test::EngineAnswers unsupported;
    engine.translate("bonjour", 0, 29, unsupported.completion());
    EXPECT_EQ(unsupported.count, 1);  // at once, nothing sent
    ASSERT_TRUE(unsupported.error);
    EXPECT_EQ(unsupported.error->code(), 3u);
    EXPECT_EQ(peer.requests().size(), 1);
}

// Every call here must answer synchronously, because seen is checked straight after the calls with
// no waiting, and none of them may reach the peer.
TEST(BaiduTranslate, RefusedInputAndOperationsWithoutAServiceAnswerAtOnce) {
    BaiduTranslatePeer peer(kAppId, kSecret);
    configure(peer.baseUrl());
    BaiduTranslate engine;
    struct Expected {
        const char* operation;
        quint64 kind;
        QString description;
    };
    QList<std::pair<Expected, std::optional<TranslateError>>> seen;
    // Builds a completion that stores what was expected next to the error that arrived. seen is
    // captured by reference, the expectations by value.
    const auto keep = [&](const char* operation, quint64 kind, const QString& description) {
        return [&seen, operation, kind, description](auto, std::optional<TranslateError> error) {
            seen.append({Expected{operation, kind, description}, error});
        };
    };
    // Detect, audio and OCR have no Baidu service, so each expects the generic code 4 text, while
    // empty input is refused first with code 0 and its own message.
    const QString notImplemented = TranslateError::kindText(4);
    const QImage image = sorvel::test::anImage();
    engine.translate("", QString("en"), keep("translate to a code", 0, "参数异常: 翻译的文本为空"));
    engine.translate(QString(), 0, 5, keep("translate between ids", 0, "参数异常: 翻译的文本为空"));
    engine.detect("", keep("detect empty", 0, "参数异常: 识别语言的文本为空"));
    engine.detect("x", keep("detect", 4, notImplemented));
    engine.audio("", 5, keep("audio empty", 0, "参数异常: 获取音频的文本为空"));
    engine.audio("x", 5, keep("audio", 4, notImplemented));
    engine.ocr(QImage(), 0, 5, keep("ocr without image", 0, "参数异常: 图片为空"));
    engine.ocr(image, 0, 5, keep("ocr", 4, notImplemented));
    int steps = 0;
    int chainAnswers = 0;
    // The chain fails at its first step, so the step callback is never called and the final
    // callback gets exactly one code 4 error with neither an OCR result nor a translation.
    engine.ocrAndTranslate(
        image, 0, 5, [&](auto, bool) { ++steps; },
        [&](auto ocr, auto result, std::optional<TranslateError> error) {
            ++chainAnswers;
            EXPECT_FALSE(ocr);
            EXPECT_FALSE(result);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code(), 4u);
        });
    EXPECT_EQ(chainAnswers, 1);
    EXPECT_EQ(steps, 0);
    ASSERT_EQ(seen.size(), 8);
    for (const auto& [expected, error] : seen) {
        SCOPED_TRACE(expected.operation);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), expected.kind);
        EXPECT_EQ(error->localizedDescription(), expected.description);
    }
    EXPECT_TRUE(peer.requests().isEmpty());
    EXPECT_EQ(engine.identifier(), "baidu");
    EXPECT_EQ(engine.name(), "百度翻译");
    // English (id 5) is third in Baidu's row order. An empty code maps back to id 0, and "wyw" to
    // id 4.
    EXPECT_EQ(engine.indexForLanguage(5), 2);
    EXPECT_EQ(engine.languageEnumFromString(""), 0u);
    EXPECT_EQ(engine.languageEnumFromString("wyw"), 4u);
}
