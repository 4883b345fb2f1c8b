/*
 * Checks the Google, Youdao and Microsoft translation engines against settings overridden per
 * test, a recording Youdao subclass and a local peer that plays the Microsoft translator service.
 * Each test writes its settings with setServiceSetting before it calls an engine, and the engines
 * read them when asked. A call that fails on its input, or has no service behind it, must answer
 * before it returns, exactly once, with a TranslateError; the test rebuilds the expected
 * description through errorWithType. The Microsoft tests queue scripted replies on the peer before
 * the requests that should meet them. The last of them installs a virtual scheduler to drive the
 * request time-out.
 */
#include "fakes/VirtualScheduler.h"
#include "foundation/KXLanguageManager.h"
#include "foundation/StringCoding.h"
#include "platform/Seam.h"
#include "platform/ServiceSettings.h"
#include "servers/MicrosoftTranslatorPeer.h"
#include "support/TestEnvironment.h"
#include "translate/engines/GoogleTranslate.h"
#include "translate/engines/KXMicrosoftTransNetScene.h"
#include "translate/engines/MicrosoftTranslate.h"
#include "translate/engines/YoudaoTranslate.h"

#include "support/ServiceSettingOverride.h"
#include "translate/EngineTestSupport.h"

#include <gtest/gtest.h>

using sorvel::GoogleTranslate;
using sorvel::KXMicrosoftTransNetScene;
using sorvel::MicrosoftTranslate;
using sorvel::OCRResult;
using sorvel::OCRText;
using sorvel::Translate;
using sorvel::TranslateError;
using sorvel::TranslateLanguageId;
using sorvel::TranslateNotOverridden;
using sorvel::TranslateResult;
using sorvel::YoudaoTranslate;
using sorvel::test::MicrosoftTranslatorPeer;
using sorvel::test::ScriptedHttpReply;

namespace {
// The peer is built with this key, and the engine gets the same key through the
// microsoft/subscription_key setting.
const QString kSubscriptionKey = "0123456789abcdef0123456789abcdef";
// Set as microsoft/trace_id, and expected back as UTF-8 bytes in the x-clienttraceid header of the
// first request.
const QString kTraceId = "fedcba9876543210fedcba9876543210";

// A Youdao engine whose recognition answers with the test's result and whose translation is recorded.
class RecognisingYoudao : public YoudaoTranslate {
  public:
    // Answers at once with whatever recognition holds and no error, ignoring the image and
    // languages; a null recognition is passed on as it is.
    void ocr(const QImage&, TranslateLanguageId, TranslateLanguageId, OcrCompletion completion) override {
        completion(recognition, std::nullopt);
    }
    // Echoes the text as the translation, with the requested languages, and records it, so a test
    // can tell whether ocrAndTranslate went on to translate and with which text.
    void translate(const QString& text, TranslateLanguageId from, TranslateLanguageId to,
                   Completion completion) override {
        auto result = std::make_shared<TranslateResult>();
        result->text = text;
        result->from = from;
        result->to = to;
        translations << text;
        completion(result, std::nullopt);
    }
    // Set by the test before ocr is called, and compared by pointer with what the engine hands on.
    std::shared_ptr<OCRResult> recognition;
    QStringList translations;
};
}  // namespace

// The google/web_page and google_cn/web_page keys give different links, so the second check shows
// that setIsCN(true) switches identifier, name and link together.
TEST(OtherEngines, IdentitiesAndLinksComeFromSettings) {
    sorvel::test::setServiceSetting("google/web_page", "https://google.example/translate");
    sorvel::test::setServiceSetting("google_cn/web_page", "https://google-cn.example/");
    sorvel::test::setServiceSetting("youdao/web_page", "https://youdao.example");
    sorvel::test::setServiceSetting("microsoft/web_page", "https://bing.example/translator");
    GoogleTranslate google;
    YoudaoTranslate youdao;
    MicrosoftTranslate microsoft;
    struct Case {
        const Translate* engine;
        QString identifier;
        QString name;
        QString link;
    };
    const auto check = [](const Case& c) {
        EXPECT_EQ(c.engine->identifier(), c.identifier);
        EXPECT_EQ(c.engine->name(), c.name);
        EXPECT_EQ(c.engine->link(), c.link);
    };
    check({&google, "google", "谷歌翻译", "https://google.example/translate"});
    google.setIsCN(true);
    check({&google, "google_cn", "谷歌翻译(国内)", "https://google-cn.example/"});
    check({&youdao, "youdao", "有道翻译", "https://youdao.example"});
    check({&microsoft, "microsoft", "微软翻译", "https://bing.example/translator"});
    // The same language id sits at a different position in each engine's list, so the expected
    // index differs by engine.
    EXPECT_EQ(google.indexForLanguage(5), 3);
    EXPECT_EQ(youdao.indexForLanguage(5), 2);
    EXPECT_EQ(microsoft.indexForLanguage(5), 3);
    // A two-letter code and a three-letter code that starts with it must map to different ids, 22
    // and 68, so the lookup has to compare the whole code.
    EXPECT_EQ(microsoft.languageEnumFromString("fi"), 22u);
    EXPECT_EQ(microsoft.languageEnumFromString("fil"), 68u);
    // For ids that Google has no code for, the string must be null, not merely empty.
    for (const TranslateLanguageId missing : {3, 4, 34, 38, 40, 47, 48, 49, 51, 52, 57}) {
        EXPECT_TRUE(google.languageStringFromEnum(missing).isNull()) << missing;
    }
}

TEST(OtherEngines, OperationsWithoutAServiceCheckTheirInputThenAnswerAtOnce) {
    GoogleTranslate google;
    YoudaoTranslate youdao;
    MicrosoftTranslate microsoft;
    struct Case {
        const char* name;
        // Each call takes a callback that receives only the error, so engines with different
        // completion signatures fit one table.
        std::function<void(std::function<void(std::optional<TranslateError>)>)> call;
        quint64 kind;
        QString message;  // empty: the kind's text alone
    };
    const Case cases[] = {
        {"google translate",
         [&](auto done) { google.translate("x", 0, 5, [done](auto, auto e) { done(e); }); },
         4,
         {}},
        {"google translate empty",
         [&](auto done) { google.translate("", 0, 5, [done](auto, auto e) { done(e); }); }, 0,
         "翻译的文本为空"},
        {"youdao translate",
         [&](auto done) { youdao.translate("x", 0, 5, [done](auto, auto e) { done(e); }); },
         4,
         {}},
        {"google detect", [&](auto done) { google.detect("x", [done](auto, auto e) { done(e); }); }, 4, {}},
        {"microsoft detect empty",
         [&](auto done) { microsoft.detect("", [done](auto, auto e) { done(e); }); }, 0,
         "识别语言的文本为空"},
        {"google audio", [&](auto done) { google.audio("x", 5, [done](auto, auto e) { done(e); }); }, 4, {}},
        {"youdao audio", [&](auto done) { youdao.audio("x", 5, [done](auto, auto e) { done(e); }); }, 3,
         "有道翻译不支持获取该语言音频"},
        {"youdao audio empty", [&](auto done) { youdao.audio("", 5, [done](auto, auto e) { done(e); }); }, 0,
         "获取音频的文本为空"},
        {"microsoft audio",
         [&](auto done) { microsoft.audio("x", 5, [done](auto, auto e) { done(e); }); },
         4,
         {}},
        {"youdao ocr",
         [&](auto done) { youdao.ocr(sorvel::test::anImage(), 0, 5, [done](auto, auto e) { done(e); }); },
         4,
         {}},
        {"microsoft ocr empty",
         [&](auto done) { microsoft.ocr(QImage(), 0, 5, [done](auto, auto e) { done(e); }); }, 0, "图片为空"},
        {"microsoft translate empty",
         [&](auto done) { microsoft.translate("", 0, 5, [done](auto, auto e) { done(e); }); }, 0,
         "翻译的文本为空"},
        {"microsoft translate unsupported",
         [&](auto done) { microsoft.translate("x", 0, 4, [done](auto, auto e) { done(e); }); }, 3,
         "中文文言文"},
        {"microsoft chain",
         [&](auto done) {
             // The first callback belongs to the recognition step and must never run, because the
             // chain fails before anything is recognised.
             microsoft.ocrAndTranslate(
                 sorvel::test::anImage(), 0, 5, [](auto, bool) { ADD_FAILURE(); },
                 [done](auto, auto, auto e) { done(e); });
         },
         4,
         {}},
        {"youdao chain without image",
         [&](auto done) {
             youdao.ocrAndTranslate(
                 QImage(), 0, 5, [](auto, bool) { ADD_FAILURE(); }, [done](auto, auto, auto e) { done(e); });
         },
         0, "图片为空"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int answers = 0;
        std::optional<TranslateError> error;
        // The callback counts its calls, so both a second answer and no answer show up as
        // failures.
        c.call([&](std::optional<TranslateError> e) {
            ++answers;
            error = e;
        });
        EXPECT_EQ(answers, 1);  // before the call returned
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), c.kind);
        // The expected description is built from the same kind and message, so the test does not
        // depend on the wording used for each kind.
        EXPECT_EQ(error->localizedDescription(),
                  TranslateError::errorWithType(c.kind, c.message).localizedDescription());
    }
    // None of the three engines implements the overload that takes the target as a language name,
    // so each call must throw TranslateNotOverridden.
    for (Translate* engine : std::initializer_list<Translate*>{&google, &youdao, &microsoft}) {
        EXPECT_THROW(engine->translate("x", QString("英语"), [](auto, auto) {}), TranslateNotOverridden);
    }
}

// Google has no recognition of its own: ocr goes through the Youdao engine returned by youdao(),
// which stays the same object across calls until setYoudao replaces it.
TEST(OtherEngines, GoogleRecognisesThroughOneYoudaoEngine) {
    GoogleTranslate google;
    std::optional<TranslateError> first;
    google.ocr(sorvel::test::anImage(), 0, 5, [&](auto result, auto error) {
        // With the stock Youdao engine the call fails with kind 4 and no result, as the plain
        // Youdao ocr does in the table of the previous test.
        EXPECT_FALSE(result);
        first = error;
    });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code(), 4u);
    YoudaoTranslate* made = &google.youdao();
    google.ocr(sorvel::test::anImage(), 0, 5, [](auto, auto) {});
    EXPECT_EQ(&google.youdao(), made);

    auto recognising = std::make_unique<RecognisingYoudao>();
    recognising->recognition = std::make_shared<OCRResult>();
    const auto recognition = recognising->recognition;
    // Ownership moves into Google, so the test keeps its own shared pointer to the recognition for
    // the comparison.
    google.setYoudao(std::move(recognising));
    std::shared_ptr<OCRResult> passed;
    google.ocr(sorvel::test::anImage(), 0, 5, [&](auto result, auto) { passed = result; });
    // Pointer equality shows that the recognition is passed on unchanged and not copied.
    EXPECT_EQ(passed, recognition);
}

// In the table, a requested target of 0 or equal to the recognised one can return the recognition
// itself, depending also on the text: for target 5 two words come back directly, but a single word
// is translated. Any other requested target leads to a translation.
TEST(OtherEngines, YoudaoHandsBackItsOwnTranslationOnlyWhenItIsWhatWasAsked) {
    sorvel::test::setServiceSetting("youdao/web_page", "https://youdao.example");
    struct Case {
        TranslateLanguageId recognisedTo;
        TranslateLanguageId requestedTo;
        QString mergedText;
        bool direct;
    };
    const Case cases[] = {
        {8, 0, "Bonjour", true},   {8, 8, "Bonjour", true},    {8, 7, "Bonjour", false},
        {5, 0, "two words", true}, {5, 0, "word", false},      {1, 0, "你好", false},
        {1, 1, "你 好", true},     {5, 8, "two words", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mergedText.toStdString() + " to " + std::to_string(c.recognisedTo) + " asked " +
                     std::to_string(c.requestedTo));
        RecognisingYoudao youdao;
        youdao.recognition = std::make_shared<OCRResult>();
        youdao.recognition->from = 6;
        youdao.recognition->to = c.recognisedTo;
        youdao.recognition->mergedText = c.mergedText;
        // Only the first text carries a translation, so a direct result must have exactly T1 in
        // normalResults.
        youdao.recognition->texts = {OCRText{c.mergedText, "T1"}, OCRText{"second", {}}};
        youdao.recognition->raw = QVariantMap{{"id", 1}};
        QList<bool> steps;
        int answers = 0;
        std::shared_ptr<TranslateResult> result;
        youdao.ocrAndTranslate(
            sorvel::test::anImage(), 0, c.requestedTo,
            [&](auto, bool willTranslate) { steps << willTranslate; },
            [&](auto ocr, auto r, auto error) {
                ++answers;
                EXPECT_EQ(ocr, youdao.recognition);
                EXPECT_FALSE(error);
                result = r;
            });
        EXPECT_EQ(answers, 1);
        // The step callback runs once, with true exactly when a translation is still to come.
        EXPECT_EQ(steps, QList<bool>{!c.direct});
        ASSERT_TRUE(result);
        if (c.direct) {
            EXPECT_TRUE(youdao.translations.isEmpty());
            EXPECT_EQ(result->normalResults, QStringList{"T1"});
            EXPECT_EQ(result->text, c.mergedText);
            EXPECT_EQ(result->from, 6u);
            EXPECT_EQ(result->to, c.recognisedTo);
            EXPECT_EQ(result->raw, youdao.recognition->raw);
            // The direct result links to the Youdao web page, with the merged text URL-encoded as
            // the i query field.
            EXPECT_EQ(result->link,
                      "https://youdao.example/translate?i=" + sorvel::mm_urlencode(c.mergedText));
        } else {
            EXPECT_EQ(youdao.translations, QStringList{c.mergedText});
            EXPECT_EQ(result->to, c.requestedTo);
        }
    }
}

TEST(OtherEngines, MicrosoftSceneAddressUsesTheAssignedTargetOrTheOlderStore) {
    sorvel::test::setServiceSetting("microsoft/base_url", "https://translator.example/");
    KXMicrosoftTransNetScene scene;
    sorvel::KXLanguageManager::sharedKXLanguageManager()->setToLanguageIndex(6);  // 法语
    // With no assigned code, the target comes from the shared language manager's index and from
    // stays empty.
    EXPECT_EQ(scene.requestURL(), "https://translator.example/translate?api-version=3.0&from=&to=fra");
    // An assigned code takes precedence over the manager and goes into the address as given.
    scene.setAssignLanguageCode("ja");
    EXPECT_EQ(scene.requestURL(), "https://translator.example/translate?api-version=3.0&from=&to=ja");
    struct Source {
        QString speech;
        QString code;
    };
    // A known speech code is rewritten, two codes may share one source code, and an unknown or
    // empty code gives an empty string.
    for (const Source& s : {Source{"zh_cn", "zh-CN"}, Source{"cantonese", "yue"}, Source{"zh-HK", "yue"},
                            Source{"zh-Hans", ""}, Source{"", ""}}) {
        EXPECT_EQ(KXMicrosoftTransNetScene::sourceCodeOfSpeechCode(s.speech), s.code)
            << s.speech.toStdString();
    }
}

TEST(OtherEngines, MicrosoftTranslatesThroughTheTranslatorRequest) {
    MicrosoftTranslatorPeer peer(kSubscriptionKey);
    sorvel::test::setServiceSetting("microsoft/base_url", peer.baseUrl());
    sorvel::test::setServiceSetting("microsoft/subscription_key", kSubscriptionKey);
    sorvel::test::setServiceSetting("microsoft/trace_id", kTraceId);
    sorvel::test::setServiceSetting("microsoft/host", peer.host());
    MicrosoftTranslate engine;
    sorvel::test::EngineAnswers answers;
    // The query mixes characters that matter in URLs, query strings and JSON, and problems
    // collects anything the peer found wrong with the request.
    const QString query = "C++ a&b=c \"中文\"";
    engine.translate(query, 0, 68, answers.completion());
    answers.settle();
    EXPECT_TRUE(peer.problems().isEmpty()) << peer.problems().join("; ").toStdString();
    ASSERT_TRUE(answers.result) << answers.error->localizedDescription().toStdString();
    // The expected result is the query behind the target code and a colon, which ties id 68 to the
    // fil sent in the to field below.
    EXPECT_EQ(answers.result->normalResults, QStringList{"fil:" + query});
    EXPECT_EQ(answers.result->text, query);
    EXPECT_EQ(answers.result->to, 68u);
    EXPECT_EQ(peer.requests().first().queryFields().value("to"), "fil");
    EXPECT_EQ(peer.requests().first().header("x-clienttraceid"), kTraceId.toUtf8());

    struct Case {
        const char* name;
        ScriptedHttpReply reply;
        std::optional<quint64> errorKind;
        QStringList normalResults;
    };
    // Each case queues one reply and checks the error kind, or the results when there is no error;
    // an empty JSON list is not an error but yields one empty string.
    const Case cases[] = {
        {"refused key", MicrosoftTranslatorPeer::errorReply(401, 401000, "not authorized"), 2, {}},
        {"server error",
         MicrosoftTranslatorPeer::errorReply(500, 500000, "An unexpected error occurred."),
         1,
         {}},
        {"not JSON", ScriptedHttpReply::text("<html/>", "text/html"), 2, {}},
        {"no translations", ScriptedHttpReply::json(R"([{"detectedLanguage":{}}])"), 2, {}},
        {"empty list", ScriptedHttpReply::json("[]"), std::nullopt, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.enqueue(c.reply);
        sorvel::test::EngineAnswers answer;
        engine.translate("x", 0, 5, answer.completion());
        answer.settle();
        EXPECT_EQ(answer.error.has_value(), c.errorKind.has_value());
        if (c.errorKind && answer.error) {
            EXPECT_EQ(answer.error->code(), *c.errorKind)
                << answer.error->localizedDescription().toStdString();
        }
        if (answer.result) {
            EXPECT_EQ(answer.result->normalResults, c.normalResults);
        }
    }

    // This reply never comes, so the request stays open until its time-out, which runs on the
    // virtual scheduler installed next.
    ScriptedHttpReply silent;
    silent.neverAnswer = true;
    peer.enqueue(silent);
    auto& clock =
        sorvel::Seam<sorvel::Scheduler>::install(std::make_unique<sorvel::test::VirtualScheduler>());
    sorvel::test::EngineAnswers stalled;
    engine.translate("x", 0, 5, stalled.completion());
    // Seven requests means the first one, the five cases and this one have all arrived, so the
    // time-out is armed before the clock moves.
    ASSERT_TRUE(peer.server().waitForRequests(7));
    // Advancing virtual time by 10000 fires the pending time-out, which ends the request with kind
    // 1, the kind the server error case also gives.
    clock.advance(10000);
    stalled.settle();
    ASSERT_TRUE(stalled.error);
    EXPECT_EQ(stalled.error->code(), 1u);
}
