/*
 * Checks the translation panel as a whole: the TranslateWindowController with its window, view
 * controller and result views. The panel is driven through a ScriptedEngine whose answers the test
 * delivers one at a time and in any order, and through the installed seams for clipboard, global
 * input, primary selection, front window, URL opener and system appearance. Panel builds a
 * controller over one engine and a Desktop probe, so where the window appears depends only on the
 * pointer and screens the test sets. Requests carry a seed, and the tests check that only the
 * newest request's recognition, answer or error reaches the view, clipboard and log. Many cases
 * write shared Configuration values such as pin, fold, source, target and automatic copy before
 * building a panel.
 */
#include "fakes/FakeClipboard.h"
#include "fakes/FakeFrontWindow.h"
#include "fakes/FakeGlobalInput.h"
#include "fakes/FakePrimarySelection.h"
#include "fakes/FakeSystemAppearance.h"
#include "fakes/RecordingUrlOpener.h"
#include "foundation/DarkModeManager.h"
#include "foundation/LanguageManger.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "servers/BaiduTranslatePeer.h"
#include "servers/LanguageServerPeer.h"
#include "support/ServiceSettingOverride.h"
#include "support/TestEnvironment.h"
#include "translate/EngineTestSupport.h"
#include "translate/StartUpRelabel.h"
#include "translate/TextInk.h"
#include "translate/engines/BaiduTranslate.h"
#include "translate/engines/Translate.h"
#include "translate/models/OCRResult.h"
#include "translate/models/TranslateResult.h"
#include "translate/models/TranslateWordResult.h"
#include "translate/panel/PanelPlacement.h"
#include "translate/panel/Selection.h"
#include "translate/panel/TranslateViewController.h"
#include "translate/panel/TranslateWindow.h"
#include "translate/panel/TranslateWindowController.h"
#include "translate/preferences/Configuration.h"
#include "translate/widgets/NormalResultView.h"
#include "translate/widgets/PopUpButton.h"
#include "translate/widgets/QueryView.h"
#include "translate/widgets/ResultView.h"
#include "translate/widgets/TextView.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <limits>

using namespace sorvel;
using namespace sorvel::test;

namespace {

// An engine whose answers the test gives, in any order.
class ScriptedEngine : public Translate {
  public:
    // Keeps the completion so the test can answer the request later, in any order relative to
    // other requests.
    struct Request {
        QString text;
        QString toLanguage;
        Completion completion;
    };
    // recognised stays null until recognise() runs; answerImage then passes that same object back
    // with the result.
    struct ImageRequest {
        TranslateLanguageId from;
        TranslateLanguageId to;
        OcrStep ocrSuccess;
        OcrAndTranslateCompletion completion;
        std::shared_ptr<OCRResult> recognised;
    };
    struct AudioRequest {
        QString text;
        TranslateLanguageId language;
        AudioCompletion completion;
    };
    using Translate::translate;

    QString identifier() const override { return "scripted"; }
    QString link() const override { return "https://engine.invalid/"; }
    // Automatic detection, simplified Chinese, English, Japanese.
    LanguageTable supportLanguagesDictionary() const override {
        // Ids 0, 1, 5 and 6 are the table's keys; ids 7 and 8 are absent, which the pop-up tests
        // use to reach the fallback.
        return *LanguageTable::initWithKeysAndObjects({{0, "auto"}, {1, "zh"}, {5, "en"}, {6, "jp"}});
    }
    // Records the request and answers nothing; its index in requests is its order among text
    // requests, which answer() and fail() take.
    void translate(const QString& text, const QString& toLanguageCode, Completion completion) override {
        requests.push_back({text, toLanguageCode, std::move(completion)});
    }
    // The image itself is ignored; only the two language ids and the two callbacks are kept.
    void ocrAndTranslate(const QImage&, TranslateLanguageId from, TranslateLanguageId to, OcrStep ocrSuccess,
                         OcrAndTranslateCompletion completion) override {
        imageRequests.push_back({from, to, std::move(ocrSuccess), std::move(completion), nullptr});
    }
    void audio(const QString& text, TranslateLanguageId language, AudioCompletion completion) override {
        audioRequests.push_back({text, language, std::move(completion)});
    }

    // Gives the image request its recognised text; willTranslate tells the panel whether a
    // translation step will follow or the recognition's own result will be the answer.
    void recognise(size_t index, const QString& text, bool willTranslate) {
        ImageRequest& request = imageRequests.at(index);
        request.recognised = std::make_shared<OCRResult>();
        request.recognised->mergedText = text;
        request.ocrSuccess(request.recognised, willTranslate);
    }
    // Answers a recognised image with its translation, or with an error when there are no lines.
    void answerImage(size_t index, std::optional<QStringList> lines) {
        ImageRequest& request = imageRequests.at(index);
        if (!lines) {
            // With no lines, the completion gets the recognised result, no translation and a
            // request error.
            request.completion(request.recognised, nullptr,
                               TranslateError::errorWithType(TranslateErrorKindRequest, "网络不通"));
            return;
        }
        auto result = std::make_shared<TranslateResult>();
        // The result's text is the recognised text, or empty if recognise() never ran for this
        // request.
        result->text = request.recognised ? request.recognised->mergedText : QString();
        result->normalResults = *lines;
        request.completion(request.recognised, result, std::nullopt);
    }

    // The result's text is the request's own text, which the panel compares with its newest
    // request; entry, when given, makes the answer a dictionary entry.
    void answer(size_t index, QStringList lines, std::shared_ptr<TranslateWordResult> entry = nullptr) {
        auto result = std::make_shared<TranslateResult>();
        result->text = requests.at(index).text;
        result->normalResults = std::move(lines);
        result->wordResult = std::move(entry);
        requests.at(index).completion(result, std::nullopt);
    }
    // Returns the description that the panel shows.
    QString fail(size_t index, const QString& message) {
        const TranslateError error = TranslateError::errorWithType(TranslateErrorKindRequest, message);
        // A failure gets no result, only the error.
        requests.at(index).completion(nullptr, error);
        return error.localizedDescription();
    }

    // Text, image and audio requests are kept in separate lists, each in call order.
    std::vector<Request> requests;
    std::vector<ImageRequest> imageRequests;
    std::vector<AudioRequest> audioRequests;
};

// The log lines written while it lives.
struct LogLines {
    // Sends every log line to this object for as long as it lives; the destructor removes the
    // sink, so no later line reaches a destroyed object.
    LogLines() {
        log::setSinkForTesting([this](const QString& line) { lines << line; });
    }
    ~LogLines() { log::setSinkForTesting(nullptr); }
    // A line matches when it ends with the message and a line feed, so whatever the logger writes
    // before the message is ignored.
    bool has(const QString& message) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& line) { return line.endsWith(message + '\n'); });
    }
    QStringList lines;
};

// Each accessor casts the object installed in a seam to its Fake type; the cast is only right
// while that Fake type is the one installed.
FakeClipboard& clipboard() {
    return static_cast<FakeClipboard&>(Seam<Clipboard>::get());
}
FakeGlobalInput& globalInput() {
    return static_cast<FakeGlobalInput&>(Seam<GlobalInput>::get());
}
FakePrimarySelection& primarySelection() {
    return static_cast<FakePrimarySelection&>(Seam<PrimarySelection>::get());
}
FakeFrontWindow& frontWindow() {
    return static_cast<FakeFrontWindow&>(Seam<FrontWindow>::get());
}

// One 1920x1080 screen with a 30 pixel bar at its top, and a pointer the test moves.
struct Desktop {
    QPointF pointer{400, 300};
    // Each ScreenArea pairs a screen's full frame with its visible frame, here the part below the
    // 30 pixel bar.
    QList<ScreenArea> screens{{QRectF(0, 0, 1920, 1080), QRectF(0, 30, 1920, 1050)}};

    // The lambdas read pointer and screens when called, so moving the pointer after the panel is
    // built changes where the next show places it.
    DesktopProbe probe() {
        return {[this] { return pointer; }, [this] { return screens; }};
    }
};

// The panel with a scripted engine, or another engine given, on a desktop the test controls.
struct Panel {
    // Without an argument, the panel gets a ScriptedEngine.
    Panel() : Panel(std::make_unique<ScriptedEngine>()) {}
    explicit Panel(std::unique_ptr<Translate> translate) {
        // engine stays null for any other engine type, so tests that pass BaiduTranslate must not
        // use panel.engine.
        engine = dynamic_cast<ScriptedEngine*>(translate.get());
        std::vector<std::unique_ptr<Translate>> engines;
        engines.push_back(std::move(translate));
        // desktop is declared before controller, so it is built before the probe is taken here and
        // destroyed after the controller that holds the probe's lambdas.
        controller = std::make_unique<TranslateWindowController>(std::move(engines), desktop.probe());
    }
    TranslateViewController& content() { return *controller->viewController(); }
    TranslateWindow& window() { return *controller->window(); }
    // Reads the state label's text even when the label is hidden, so a stale text can still be
    // seen.
    QString state() { return content().resultView()->stateTextField()->text(); }
    // isHidden reports the label's own hidden flag, which works while the window itself is not
    // shown; isVisible would be false there.
    bool showsState() { return !content().resultView()->stateTextField()->isHidden(); }
    // The plain result view's text, which holds the answer's lines joined by line feeds.
    QString shownResult() { return content().resultView()->normalResultView()->textView()->string(); }

    Desktop desktop;
    ScriptedEngine* engine = nullptr;
    std::unique_ptr<TranslateWindowController> controller;
};

// Chooses the target language titled `title` as the user does: a press on the target pop-up, then its item.
void chooseTarget(Panel& panel, const QString& title) {
    PopUpButton* popUp = panel.content().toLanguageButton();
    popUp->click();
    // An ASSERT that fails inside this helper returns from the helper only; the calling test goes
    // on.
    ASSERT_TRUE(popUp->customMenu());
    const QList<QAction*> items = popUp->customMenu()->actions();
    const auto item =
        std::find_if(items.begin(), items.end(), [&](QAction* a) { return a->text() == title; });
    ASSERT_NE(item, items.end()) << qPrintable(title);
    (*item)->trigger();
}

}  // namespace

// Two requests are sent before any answer; the first request's answer must not replace the
// second's result, whichever arrives first.
TEST(TranslationFlow, OnlyTheNewestRequestsAnswerIsShownWhateverTheOrderOfReplies) {
    for (bool newestFirst : {false, true}) {
        SCOPED_TRACE(newestFirst ? "newest answers first" : "oldest answers first");
        Panel panel;
        panel.content().translateText("one");
        panel.content().translateText("two");
        ASSERT_EQ(panel.engine->requests.size(), 2u);
        // The query box shows the newest text.
        EXPECT_EQ(panel.content().queryText(), "two");
        EXPECT_EQ(panel.state(), "翻译中...");
        if (newestFirst) {
            panel.engine->answer(1, {"zwei"});
            panel.engine->answer(0, {"eins"});
        } else {
            panel.engine->answer(0, {"eins"});
            EXPECT_TRUE(panel.content().isTranslating());  // a stale answer leaves the request pending
            EXPECT_EQ(panel.state(), "翻译中...");
            panel.engine->answer(1, {"zwei"});
        }
        EXPECT_FALSE(panel.content().isTranslating());
        ASSERT_TRUE(panel.content().currentResult());
        // The shown result belongs to "two", the second request.
        EXPECT_EQ(panel.content().currentResult()->text, "two");
        EXPECT_EQ(panel.shownResult(), "zwei");
    }
}

// What retry sends depends on the last request's outcome and on the query box.
TEST(TranslationFlow, RetryDependsOnWhatTheLastRequestLeft) {
    enum class Before { Pending, Error, Success, Nothing };
    struct Case {
        const char* name;
        Before before;
        std::optional<QString> retried;  // nothing: retry starts no request
    };
    // Pending: no new request. After an error: the query box's text. After a success: the result's
    // text, even though the box was edited. Nothing done and an empty box: no request.
    const Case cases[] = {
        {"pending request", Before::Pending, std::nullopt},
        {"after an error: the query box's text", Before::Error, QString("edited")},
        {"after a success: the result's text, not the edited query", Before::Success, QString("hello")},
        {"nothing translated and an empty query box", Before::Nothing, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel panel;
        if (c.before != Before::Nothing) {
            panel.content().translateText("hello");
            if (c.before == Before::Error)
                panel.engine->fail(0, "网络不通");
            if (c.before == Before::Success)
                panel.engine->answer(0, {"你好"});
            // Edits the query box after the reply in the error and success cases, so the table can
            // tell which text retry uses.
            if (c.before != Before::Pending)
                panel.content().queryView()->textView()->setString("edited");
        }
        // Counting before and after shows whether retry started exactly one request.
        const size_t before = panel.engine->requests.size();
        panel.content().retry();
        if (!c.retried) {
            EXPECT_EQ(panel.engine->requests.size(), before);
            continue;
        }
        ASSERT_EQ(panel.engine->requests.size(), before + 1);
        EXPECT_EQ(panel.engine->requests.back().text, *c.retried);
    }
}

// An error replaces the previous success: its description shows as the state and currentResult
// becomes empty.
TEST(TranslationFlow, AnErrorIsShownAsItsDescriptionAndDropsTheResult) {
    Panel panel;
    panel.content().translateText("hello");
    panel.engine->answer(0, {"你好"});
    panel.content().translateText("again");
    // fail() returns the same localized description the panel builds, so the state can be compared
    // word for word.
    const QString description = panel.engine->fail(1, "网络不通");
    EXPECT_TRUE(panel.showsState());
    EXPECT_EQ(panel.state(), description);
    EXPECT_TRUE(description.contains("网络不通")) << qPrintable(description);
    EXPECT_FALSE(panel.content().currentResult());
    EXPECT_FALSE(panel.content().isTranslating());
}

// Seeds advance by one per request and skip the largest value. From max - 1 the next would be max,
// which is skipped, so this request gets 0 and the one after gets 1.
TEST(TranslationFlow, TheSeedSkipsTheLargestValueAndTheAnswerStillMatches) {
    Panel panel;
    panel.content().setSeed(std::numeric_limits<quint64>::max() - 1);
    panel.content().translateText("wrap");
    EXPECT_EQ(panel.content().seed(), 0u);
    // The answer to the request with seed 0 still counts as the newest and shows.
    panel.engine->answer(0, {"ok"});
    EXPECT_EQ(panel.shownResult(), "ok");
    panel.content().translateText("next");
    EXPECT_EQ(panel.content().seed(), 1u);
}

// A reset changes the state and clears the query box but keeps the request pending; its answer
// then replaces the reset state.
TEST(TranslationFlow, AResetWhileARequestIsPendingShowsUntilTheAnswerReplacesIt) {
    Panel panel;
    panel.content().translateText("hello");
    panel.content().resetWithState(TranslateWindowController::kNoSelectionState);
    EXPECT_EQ(panel.state(), "划词翻译没有获取到文本");
    EXPECT_EQ(panel.content().queryText(), "");
    EXPECT_TRUE(panel.content().isTranslating());
    panel.engine->answer(0, {"你好"});
    EXPECT_FALSE(panel.showsState());
    EXPECT_EQ(panel.shownResult(), "你好");
}

// With automatic copy on, a non-empty answer replaces the clipboard; an error, an empty answer or
// the setting off leaves it.
TEST(TranslationFlow, AutomaticCopyReplacesTheClipboardOnlyWithANonEmptyTranslation) {
    struct Case {
        const char* name;
        bool autoCopy;
        std::optional<QStringList> lines;  // nothing: the engine fails
        QString clipboardAfter;
    };
    const Case cases[] = {
        {"two lines, joined by one line break", true, QStringList{"first", "second"}, "first\nsecond"},
        {"an error keeps the clipboard", true, std::nullopt, "before"},
        {"an empty translation keeps the clipboard", true, QStringList{}, "before"},
        {"automatic copy off", false, QStringList{"first"}, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the panel is built, and again for each case, since Configuration is shared.
        Configuration::shared().setAutoCopyTranslateResult(c.autoCopy);
        // The seam's clipboard starts at "before", so an unchanged clipboard is visible.
        clipboard().content = "before";
        Panel panel;
        panel.content().translateText("query");
        if (c.lines)
            panel.engine->answer(0, *c.lines);
        else
            panel.engine->fail(0, "网络不通");
        EXPECT_EQ(clipboard().content, c.clipboardAfter);
    }
}

// A new target chosen while a request is pending only changes the pop-up. Once idle, a different
// target retries the last text. The choice is not stored.
TEST(TranslationFlow, ANewTargetLanguageRetriesUnlessARequestIsPending) {
    const QString storedTarget = LanguageManger::sharedLanguageManger()->tranToLanguage();
    Panel panel;
    panel.content().translateText("hello");
    // No target has been chosen yet, so the request goes to the stored default's code.
    EXPECT_EQ(panel.engine->requests.back().toLanguage, "en");  // the stored default target's code
    chooseTarget(panel, "日语");
    EXPECT_EQ(panel.content().toLanguageCode(), "jp");
    EXPECT_EQ(panel.content().toLanguageButton()->textField()->text(), "日语");
    // A request is pending: the pop-up and code change but no new request starts.
    EXPECT_EQ(panel.engine->requests.size(), 1u);  // busy: nothing started
    panel.engine->answer(0, {"こんにちは"});
    // Choosing the current target starts nothing.
    chooseTarget(panel, "日语");  // the same language does nothing
    EXPECT_EQ(panel.engine->requests.size(), 1u);
    // A different target while idle resends the last translated text to the new code.
    chooseTarget(panel, "法语");
    ASSERT_EQ(panel.engine->requests.size(), 2u);
    EXPECT_EQ(panel.engine->requests.back().text, "hello");
    EXPECT_EQ(panel.engine->requests.back().toLanguage, "fra");
    EXPECT_EQ(LanguageManger::sharedLanguageManger()->tranToLanguage(), storedTarget);  // not saved
}

// The panel is made at start, before the language requests relabel the lists into the interface language;
// what it sends must not depend on those labels.
TEST(TranslationFlow, TheRequestGoesToTheTargetsCodeInEveryInterfaceLanguageBeforeAndAfterTheRelabel) {
    // Serves the BaiduTranslate requests from a local peer and points the engine's settings at it,
    // with the app id and key the peer checks.
    const QString appId = "20240101000000001";
    const QString secret = "loopback-secret";
    BaiduTranslatePeer translator(appId, secret);
    setServiceSetting("baidu/base_url", translator.baseUrl());
    setServiceSetting("baidu/app_id", appId);
    setServiceSetting("baidu/secret_key", secret);
    // The language server settings point at a local peer as well; LanguageServerPeer::nameIn gives
    // the name it uses for a title in a given interface language.
    LanguageServerPeer languageServer;
    setServiceSetting("language_server/base_url", languageServer.baseUrl());
    LanguageManger* languages = LanguageManger::sharedLanguageManger();
    // Each of two stored targets is tried in every interface language.
    for (const QString stored : {"en", "jp"}) {  // the default target and another one
        for (uint interface = 0; interface < LanguageManger::kUiLanguageCount; ++interface) {
            languages->setUiLanguageIndex(interface);
            languages->setTranToLanguage(stored);
            languages->setChianLanguages({});  // no configuration has arrived yet
            languages->setAppLanguages({});
            const QString webCode = languages->readWebLanguageCode();
            SCOPED_TRACE(qPrintable(QString("target %1, interface %2").arg(stored, webCode)));
            // The target's title in the translation language list, used to find its relabelled
            // name below.
            const QString chineseTitle = languages->getLanguageName(LanguageManger::TransLanguage, stored);
            Panel panel(std::make_unique<BaiduTranslate>());
            // Sends "hello", waits until no request is pending, and checks that exactly one
            // request reached the peer with the expected "to" field. The peer's answer shows as
            // the code, a colon and the text. A failed ASSERT here leaves only the lambda.
            const auto translateAndExpect = [&](const QString& code) {
                const qsizetype before = translator.requests().size();
                panel.content().translateText("hello");
                ASSERT_TRUE(waitUntil([&] { return !panel.content().isTranslating(); }));
                ASSERT_EQ(translator.requests().size(), before + 1);
                EXPECT_EQ(translator.requests().last().formFields().value("to"), code);
                EXPECT_EQ(panel.shownResult(), code + ":hello");
            };

            translateAndExpect(stored);
            // The relabel runs between two requests, so both must carry the same code.
            relabelAtStartUp();
            translateAndExpect(stored);
            // The pop-up names the target in the interface language once the panel is shown.
            panel.controller->ensureShowAtMouseLocation();
            // Lets the show and the relabelled titles take effect before the label is read.
            QCoreApplication::processEvents();
            EXPECT_EQ(panel.content().toLanguageButton()->textField()->text(),
                      LanguageServerPeer::nameIn(webCode, chineseTitle));
            // A target chosen by its relabelled name is sent as that language's code.
            chooseTarget(panel, LanguageServerPeer::nameIn(webCode, "法语"));
            ASSERT_TRUE(waitUntil([&] { return !panel.content().isTranslating(); }));
            EXPECT_EQ(translator.requests().last().formFields().value("to"), "fra");
        }
    }
    // The peer records anything wrong in the requests it received; none may be left.
    EXPECT_TRUE(translator.problems().isEmpty()) << translator.problems().join("; ").toStdString();
}

// In image translation, the recognised text replaces the query and is copied, and then the
// translation or the error follows.
TEST(ImageTranslation, TheRecognisedTextIsCopiedAndQueriedThenTheTranslationShown) {
    struct Case {
        const char* name;
        QString recognised;
        bool willTranslate;
        std::optional<QStringList> lines;  // nothing: the translation fails
        QString stateWhileWaiting;
        QString clipboardAfter;
    };
    // willTranslate false keeps the recognition state until the answer arrives; an empty
    // recognition leaves the clipboard as it was.
    const Case cases[] = {
        {"a translation follows", "hello", true, QStringList{"你好"}, "翻译中...", "hello"},
        {"the recognition's own translation", "hello", false, QStringList{"你好"}, "图片文本识别中...",
         "hello"},
        {"the translation fails", "hello", true, std::nullopt, "翻译中...", "hello"},
        {"no text found keeps the clipboard", "", true, QStringList{}, "翻译中...", "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Source 1 and target 6 are keys of the scripted table and must reach the image request
        // unchanged.
        Configuration::shared().setFrom(1);
        Configuration::shared().setTo(6);
        clipboard().content = "before";
        LogLines log;
        Panel panel;
        // This old query must be cleared as soon as the image request starts.
        panel.content().queryView()->textView()->setString("old query");
        panel.content().translateImage(anImage());
        EXPECT_TRUE(panel.content().isTranslating());
        EXPECT_EQ(panel.state(), "图片文本识别中...");
        EXPECT_EQ(panel.content().queryText(), "");
        ASSERT_EQ(panel.engine->imageRequests.size(), 1u);
        EXPECT_EQ(panel.engine->imageRequests[0].from, 1u);
        EXPECT_EQ(panel.engine->imageRequests[0].to, 6u);

        // Recognition puts any non-empty recognised text on the clipboard, shows it in the query
        // box and leaves the request pending.
        panel.engine->recognise(0, c.recognised, c.willTranslate);
        EXPECT_EQ(clipboard().content, c.clipboardAfter);
        EXPECT_EQ(panel.content().queryText(), c.recognised);
        EXPECT_EQ(panel.state(), c.stateWhileWaiting);
        EXPECT_TRUE(panel.content().isTranslating());

        panel.engine->answerImage(0, c.lines);
        EXPECT_FALSE(panel.content().isTranslating());
        // The recognised text is logged once the answer arrives, in every case.
        EXPECT_TRUE(log.has("识别到的文本:\n" + c.recognised));
        if (c.lines) {
            ASSERT_TRUE(panel.content().currentResult());
            EXPECT_EQ(panel.shownResult(), c.lines->join('\n'));
        } else {
            EXPECT_FALSE(panel.content().currentResult());
            EXPECT_TRUE(panel.state().contains("网络不通")) << qPrintable(panel.state());
            // After a failed image translation, retry sends the recognised text as an ordinary
            // text request, the first one in requests.
            panel.content().retry();  // the recognised text is translated again
            ASSERT_EQ(panel.engine->requests.size(), 1u);
            EXPECT_EQ(panel.engine->requests[0].text, c.recognised);
        }
    }
}

// A newer text or image request leaves the older image request's recognition and answer with no
// effect beyond a log line.
TEST(ImageTranslation, AnOlderRequestsRecognitionAndAnswerAreDropped) {
    for (bool newerIsImage : {false, true}) {
        SCOPED_TRACE(newerIsImage ? "a newer image" : "a newer text");
        clipboard().content = "before";
        LogLines log;
        Panel panel;
        panel.content().translateImage(anImage());
        // Taken right after the first request, so the log line that names the dropped request's
        // seed can be matched.
        const quint64 olderSeed = panel.content().seed();
        if (newerIsImage)
            panel.content().translateImage(anImage());
        else
            panel.content().translateText("typed");

        // The stale recognition must reach neither the clipboard nor the query box.
        panel.engine->recognise(0, "stale words", true);
        EXPECT_EQ(clipboard().content, "before");
        EXPECT_NE(panel.content().queryText(), "stale words");
        panel.engine->answerImage(0, QStringList{"stale"});
        // The dropped answer is logged with the older seed, and its recognised text is not logged.
        EXPECT_TRUE(log.has(QString("过滤失效的网络回调 %1").arg(olderSeed)));
        EXPECT_FALSE(log.has("识别到的文本:\nstale words"));
        // Dropping the stale answers leaves the newer request pending.
        EXPECT_TRUE(panel.content().isTranslating());
        EXPECT_FALSE(panel.content().currentResult());

        if (newerIsImage) {
            panel.engine->recognise(1, "fresh", true);
            panel.engine->answerImage(1, QStringList{"neu"});
        } else {
            // The newer text request is the first text request, index 0.
            panel.engine->answer(0, {"neu"});
        }
        EXPECT_FALSE(panel.content().isTranslating());
        EXPECT_EQ(panel.shownResult(), "neu");
    }
}

// The BaiduTranslate engine answers image requests at once with an error the panel shows: a
// parameter error for a null image and a not-implemented error otherwise.
TEST(ImageTranslation, TheBaiduEngineRefusesImagesWithAnErrorOnThePanel) {
    struct Case {
        const char* name;
        QImage image;
        QString description;
    };
    const Case cases[] = {
        {"no image", QImage(),
         TranslateError::errorWithType(TranslateErrorKindParameter, "图片为空").localizedDescription()},
        {"an image", anImage(),
         TranslateError::errorWithType(TranslateErrorKindNotImplemented).localizedDescription()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel panel(std::make_unique<BaiduTranslate>());
        panel.content().translateImage(c.image);
        // The error arrives within translateImage, so nothing is pending afterwards.
        EXPECT_FALSE(panel.content().isTranslating());
        EXPECT_EQ(panel.state(), c.description);
        EXPECT_EQ(panel.content().queryText(), "");
    }
}

// An empty text fetches nothing; every other text gets its own audio request, whose URL is played
// or whose error is logged.
TEST(PanelAudio, APronunciationIsFetchedForATextAndPlayedOrItsFailureLogged) {
    LogLines log;
    Panel panel;
    panel.content().playAudioWithText("", 5);
    EXPECT_TRUE(panel.engine->audioRequests.empty());

    panel.content().playAudioWithText("hello", 5);
    panel.content().playAudioWithText("world", 5);
    ASSERT_EQ(panel.engine->audioRequests.size(), 2u);
    EXPECT_EQ(panel.engine->audioRequests[0].text, "hello");
    EXPECT_EQ(panel.engine->audioRequests[0].language, 5u);
    // Answering the first request with a URL logs that the URL is played.
    panel.engine->audioRequests[0].completion("https://audio.invalid/hello.mp3", std::nullopt);
    EXPECT_TRUE(log.has("播放音频 https://audio.invalid/hello.mp3"));
    const TranslateError error = TranslateError::errorWithType(TranslateErrorKindApi, "没有发音");
    // The second request fails with an empty URL and an error; the log line carries the error's
    // description.
    panel.engine->audioRequests[1].completion({}, error);
    EXPECT_TRUE(log.has("获取音频 URL 失败 " + error.localizedDescription()));

    // BaiduTranslate reports audio as not implemented, and the panel logs that description.
    Panel baidu(std::make_unique<BaiduTranslate>());
    baidu.content().playAudioWithText("hello", 5);
    EXPECT_TRUE(
        log.has("获取音频 URL 失败 " +
                TranslateError::errorWithType(TranslateErrorKindNotImplemented).localizedDescription()));
}

// The pop-ups list the engine's table in its order. The stored ids are selected when present;
// otherwise the first entry is selected and stored.
TEST(LanguagePopUps, FilledFromTheEnginesTableWithTheStoredLanguagesSelectedAndKept) {
    struct Case {
        const char* name;
        TranslateLanguageId storedFrom, storedTo;
        QString fromTitle, toTitle;
        TranslateLanguageId keptFrom, keptTo;
    };
    const Case cases[] = {
        {"both in the table", 1, 6, "中文简体", "日语", 1, 6},
        {"automatic on both sides", 0, 0, "自动检测", "自动选择", 0, 0},
        {"missing ones fall back to the first", 7, 8, "自动检测", "自动选择", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configuration::shared().setFrom(c.storedFrom);
        Configuration::shared().setTo(c.storedTo);
        Panel panel;
        // refreshForSwitchTranslate refills both pop-ups from the engine's table.
        panel.content().refreshForSwitchTranslate();
        // Both sides list the same four entries, with a different title for the automatic choice
        // on each side.
        EXPECT_EQ(panel.content().fromLanguageButton()->titles(),
                  QStringList({"自动检测", "中文简体", "英语", "日语"}));
        EXPECT_EQ(panel.content().toLanguageButton()->titles(),
                  QStringList({"自动选择", "中文简体", "英语", "日语"}));
        EXPECT_EQ(panel.content().fromLanguageButton()->textField()->text(), c.fromTitle);
        EXPECT_EQ(panel.content().toLanguageButton()->textField()->text(), c.toTitle);
        // Ids 7 and 8 are not in the table, so both sides fall back to id 0, and Configuration now
        // holds 0.
        EXPECT_EQ(Configuration::shared().from(), c.keptFrom);
        EXPECT_EQ(Configuration::shared().to(), c.keptTo);
        // The target code comes from the engine for the kept id.
        EXPECT_EQ(panel.content().toLanguageCode(), panel.engine->languageStringFromEnum(c.keptTo));
        EXPECT_TRUE(panel.engine->requests.empty());  // nothing to translate yet
    }
}

// Showing and resizing the panel must not reset the target label.
TEST(LanguagePopUps, TheTargetTitleStaysThroughShowingAndResizing) {
    Panel panel;
    const QLabel* title = panel.content().toLanguageButton()->textField();
    EXPECT_EQ(title->text(), "英语");  // the stored default target
    panel.controller->ensureShowAtMouseLocation();
    QCoreApplication::processEvents();
    EXPECT_EQ(title->text(), "英语");
    panel.window().resize(panel.window().width() + 200, panel.window().height());
    QCoreApplication::processEvents();
    EXPECT_EQ(title->text(), "英语");
}

// A refresh during a pending request sends the same text again; the first request's answer then
// has no effect.
TEST(LanguagePopUps, ARefreshEndsAPendingRequestAndTranslatesAgain) {
    Panel panel;
    panel.content().translateText("hello");
    panel.content().refreshForSwitchTranslate();
    ASSERT_EQ(panel.engine->requests.size(), 2u);
    EXPECT_EQ(panel.engine->requests[1].text, "hello");
    EXPECT_TRUE(panel.content().isTranslating());
    // The first request's answer arrives first and is dropped; only the second answer shows.
    panel.engine->answer(0, {"stale"});
    panel.engine->answer(1, {"你好"});
    EXPECT_EQ(panel.shownResult(), "你好");
}

// The panel opens at the pointer and is then moved to stay 10 pixels inside the visible frame
// where it fits.
TEST(PanelPlacement, TopLeftCornerByTheRulesOfTheVisibleFrame) {
    const QRectF visible(0, 30, 1920, 1050);  // bottom at 1080
    struct Case {
        const char* name;
        QPointF pointer;
        QSizeF panel;
        QPointF topLeft;
    };
    // Worked through: at (0, 1080), x becomes 10 and y becomes 1080 - 341 - 10 = 729. At x 1900, x
    // becomes 1920 - 304 - 10 = 1606. At y 0, y becomes the bar's 30 plus 10 = 40. A panel taller
    // than the frame keeps its top at 40, and one wider than the screen keeps the right margin, so
    // x = -1090.
    const Case cases[] = {
        {"room enough: at the pointer", {400, 300}, {304, 341}, {400, 300}},
        {"lower-left corner", {0, 1080}, {304, 341}, {10, 1080 - 341 - 10}},
        {"right edge", {1900, 300}, {304, 341}, {1920 - 304 - 10, 300}},
        {"under the top bar", {400, 0}, {304, 341}, {400, 40}},
        {"taller than the screen: top kept, bottom sticks out", {400, 500}, {304, 2000}, {400, 40}},
        {"wider than the screen: right margin kept", {400, 500}, {3000, 341}, {1920 - 3000 - 10, 500}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(panelTopLeftAtPointer(c.pointer, c.panel, visible), c.topLeft) << c.name;
    }
}

// In screen lookup, a shared edge belongs to the screen that starts there, and an outer right or
// bottom edge still counts as on the screen. Points off every screen, or NaN, give none.
TEST(PanelPlacement, TheScreenUnderThePointer) {
    const QList<ScreenArea> twoScreens{{QRectF(0, 0, 1920, 1080), {}}, {QRectF(1920, 0, 1280, 1024), {}}};
    struct Case {
        const char* name;
        QPointF pointer;
        std::optional<qsizetype> screen;
    };
    // y 1050 lies below the second screen, which is only 1024 tall, so that point is on no screen.
    const Case cases[] = {
        {"inside the first", {100, 100}, 0},
        {"shared edge belongs to the screen that starts there", {1920, 500}, 1},
        {"outer right edge of the last screen", {3200, 500}, 1},
        {"bottom edge of the taller screen", {100, 1080}, 0},
        {"off every screen", {3300, 500}, std::nullopt},
        {"below the shorter screen", {2000, 1050}, std::nullopt},
        {"not a number", {std::numeric_limits<double>::quiet_NaN(), 10}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screenIndexAtPoint(c.pointer, twoScreens), c.screen) << c.name;
    }
}

// After an answer, the frame's bottom is kept 10 above the visible bottom (1070) and its right
// edge 10 inside 1920; a frame already inside is unchanged.
TEST(PanelPlacement, AnAnswerKeepsThePanelsBottomAndRightEdgeInside) {
    const QRectF visible(0, 30, 1920, 1050);
    // y becomes 1070 - 400 = 670; in the next check, x becomes 1920 - 314 = 1606.
    EXPECT_EQ(frameKeptInside(QRectF(400, 900, 304, 400), visible), QRectF(400, 1070 - 400, 304, 400));
    EXPECT_EQ(frameKeptInside(QRectF(1700, 100, 304, 400), visible), QRectF(1920 - 314, 100, 304, 400));
    EXPECT_EQ(frameKeptInside(QRectF(400, 100, 304, 400), visible), QRectF(400, 100, 304, 400));
}

// A pointer off every screen marks the panel as shown but leaves the window hidden. A pinned,
// visible panel stays put. A hidden one is shown at the pointer even while pinned.
TEST(TranslationPanel, ShownAtThePointerUnlessPinnedAndVisibleAndNeverOffTheScreens) {
    Panel panel;
    panel.desktop.pointer = {5000, 5000};
    panel.controller->ensureShowAtMouseLocation();
    EXPECT_TRUE(panel.controller->hadShow());
    EXPECT_FALSE(panel.window().isVisible());

    panel.desktop.pointer = {400, 300};
    panel.controller->ensureShowAtMouseLocation();
    EXPECT_TRUE(panel.window().isVisible());
    EXPECT_EQ(panel.window().pos(), QPoint(400, 300));

    // Pinning is stored in the shared Configuration.
    Configuration::shared().setIsPin(true);
    panel.desktop.pointer = {800, 200};
    panel.controller->ensureShowAtMouseLocation();
    EXPECT_EQ(panel.window().pos(), QPoint(400, 300));  // pinned and visible: stays

    panel.controller->hidden();
    panel.controller->ensureShowAtMouseLocation();
    EXPECT_TRUE(panel.window().isVisible());
    EXPECT_EQ(panel.window().pos(), QPoint(800, 200));  // hidden: shown at the pointer even while pinned
}

// A press reported by global input outside the panel closes it unless it is pinned; a press inside
// its frame does not.
TEST(TranslationPanel, AClickInAnotherProgramClosesItUnlessPinnedOrInsideThePanel) {
    struct Case {
        const char* name;
        bool pinned;
        QPointF click;
        bool staysOpen;
    };
    // (410, 310) lies inside the frame, which opens at the pointer (400, 300).
    const Case cases[] = {
        {"outside, unpinned", false, {100, 100}, false},
        {"outside, pinned", true, {100, 100}, true},
        {"inside the panel's frame", false, {410, 310}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configuration::shared().setIsPin(c.pinned);
        Panel panel;
        panel.controller->ensureShowAtMouseLocation();
        ASSERT_TRUE(panel.window().isVisible());
        globalInput().send(InputEventType::RightMouseDown, c.click);
        EXPECT_EQ(panel.window().isVisible(), c.staysOpen);
        if (!c.staysOpen) {
            EXPECT_EQ(globalInput().monitorCount(), 1);  // only the selection's press watcher is left
        }
    }
}

// The pin button writes Configuration and its tooltip, and pinning decides whether an outside
// press hides the panel.
TEST(TranslationPanel, PressingThePinKeepsThePanelOnAnOutsideClickAndIsSaved) {
    Panel panel;
    panel.controller->ensureShowAtMouseLocation();
    panel.content().pinButton()->click();
    EXPECT_TRUE(Configuration::shared().isPin());
    EXPECT_EQ(panel.content().pinButton()->toolTip(), "取消钉住");
    globalInput().send(InputEventType::LeftMouseDown, {100, 100});
    EXPECT_TRUE(panel.window().isVisible());
    panel.content().pinButton()->click();
    globalInput().send(InputEventType::LeftMouseDown, {100, 100});
    EXPECT_FALSE(panel.window().isVisible());
}

// Folding hides the query box and the target pop-up and shrinks the window to 172 pixels while the
// top-left corner stays. Unfolding brings the query box back at the height it had.
TEST(TranslationPanel, FoldingShrinksFromTheBottomAndUnfoldingRestoresTheQueryBox) {
    Panel panel;
    panel.controller->ensureShowAtMouseLocation();
    const QPoint topLeft = panel.window().pos();
    EXPECT_EQ(panel.window().height(), 341);
    EXPECT_GE(panel.window().width(), 304);

    // The query box is set to 200 so that unfolding can be checked against a height the default
    // would not give.
    panel.content().resizeWindowWithQueryViewExpectHeight(200);
    EXPECT_EQ(panel.content().queryView()->height(), 200);
    panel.content().foldButton()->click();
    EXPECT_TRUE(Configuration::shared().isFold());
    EXPECT_EQ(panel.content().foldButton()->toolTip(), "展开");
    EXPECT_FALSE(panel.content().queryView()->isVisible());
    EXPECT_FALSE(panel.content().toLanguageButton()->isVisible());
    // The 120 in the sum is the smallest plain result view.
    EXPECT_EQ(panel.window().height(), 6 + 32 + 2 + 120 + 12);
    EXPECT_EQ(panel.window().pos(), topLeft);

    panel.content().foldButton()->click();
    EXPECT_TRUE(panel.content().queryView()->isVisible());
    EXPECT_EQ(panel.content().queryView()->height(), 200);
    EXPECT_EQ(panel.window().pos(), topLeft);
}

// A fold stored in Configuration is applied when the panel is built, before it is shown.
TEST(TranslationPanel, APanelFoldedAtTheLastRunOpensFolded) {
    Configuration::shared().setIsFold(true);
    Panel panel;
    EXPECT_TRUE(panel.content().foldButton()->isChecked());
    // isVisibleTo checks against the window, since the window itself has not been shown.
    EXPECT_FALSE(panel.content().queryView()->isVisibleTo(&panel.window()));
    EXPECT_EQ(panel.window().height(), 6 + 32 + 2 + 120 + 12);
}

// The first answer must be measured at the panel's current width, whether or not the panel has
// been shown.
TEST(TranslationPanel, TheFirstAnswerIsMeasuredAtThePanelsWidth) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "panel shown" : "panel hidden");
        Panel panel;
        NormalResultView* view = panel.content().resultView()->normalResultView();
        std::vector<double> widths;
        // Records each width asked for and returns a fixed height.
        view->setMeasurer([&](const QString&, double width) {
            widths.push_back(width);
            return 20.0;
        });
        if (shown) {
            panel.controller->ensureShowAtMouseLocation();
        }
        panel.window().resize(600, panel.window().height());  // widened before the first answer
        panel.content().translateText("hello");
        panel.engine->answer(0, {"hallo"});
        QCoreApplication::processEvents();
        // The answer is measured exactly once.
        ASSERT_EQ(widths.size(), 1u);
        if (shown) {
            // Laid out at once: the text view's width (the panel's less two margins of 12) less 32.
            EXPECT_EQ(view->textView()->width(), 600 - 24);
            EXPECT_EQ(widths[0], 600 - 24 - 32);
        } else {
            // Not laid out yet: the panel's width less 40.
            EXPECT_EQ(widths[0], 600 - 40);
        }
    }
}

// The link button opens the result's link while the query matches the result's text, and the
// engine's link otherwise; an unpinned panel hides after opening.
TEST(TranslationPanel, TheLinkOpensTheResultsPageOnlyWhileTheQueryIsTheTranslatedText) {
    Panel panel;
    panel.controller->ensureShowAtMouseLocation();
    panel.content().translateText("hello");
    auto result = std::make_shared<TranslateResult>();
    result->text = "hello";
    result->link = "https://result.invalid/hello";
    result->normalResults = {"你好"};
    // Answered by hand because answer() sets no link.
    panel.engine->requests[0].completion(result, std::nullopt);
    // The UrlOpener seam's object records each URL it is asked to open.
    auto& opener = static_cast<RecordingUrlOpener&>(Seam<UrlOpener>::get());

    Configuration::shared().setIsPin(true);
    panel.content().linkButton()->click();
    panel.content().queryView()->textView()->setString("edited");
    panel.content().linkButton()->click();
    ASSERT_EQ(opener.opened.size(), 2);
    EXPECT_EQ(opener.opened[0], QUrl("https://result.invalid/hello"));
    EXPECT_EQ(opener.opened[1], QUrl("https://engine.invalid/"));
    EXPECT_TRUE(panel.window().isVisible());  // pinned

    Configuration::shared().setIsPin(false);
    panel.content().linkButton()->click();
    EXPECT_FALSE(panel.window().isVisible());
}

// A selection made before the last press is old and shows only the no-selection state; one made
// after it is translated at the pointer, with its text as it stands.
TEST(SelectionTranslation, AFreshSelectionIsTranslatedAtThePointerAndAnOldOneShowsNothing) {
    Panel panel;
    // Selected at server time 100, then pressed at 200 with nothing selected, so the selection
    // predates the press.
    primarySelection().select(" old words ", 100);
    globalInput().send(InputEventType::LeftMouseDown, {50, 50}, 200);  // a drag that selects nothing
    panel.controller->selectionTranslate();
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel.window().isVisible());
    EXPECT_EQ(panel.state(), "划词翻译没有获取到文本");
    EXPECT_TRUE(panel.engine->requests.empty());

    // A press at 300 followed by a selection at 310 counts as fresh.
    globalInput().send(InputEventType::LeftMouseDown, {50, 50}, 300);
    primarySelection().select(" new\nwords ", 310);
    panel.desktop.pointer = {600, 400};
    panel.controller->selectionTranslate();
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel.window().isVisible());
    EXPECT_EQ(panel.window().pos(), QPoint(600, 400));
    ASSERT_EQ(panel.engine->requests.size(), 1u);
    EXPECT_EQ(panel.engine->requests[0].text, " new\nwords ");  // passed on unchanged
    EXPECT_EQ(panel.content().queryText(), " new\nwords ");
    EXPECT_EQ(panel.state(), "翻译中...");
    // Reading the selection never clears the clipboard.
    EXPECT_EQ(clipboard().clearCount, 0);
}

// Selection.getText uses the server times of presses and selection changes, and the text of an
// unannounced reselect, to decide whether a drag selected something.
TEST(SelectionTranslation, ADragsSelectionIsToldByTheServersTimesAndByANewTextOfTheSameOwner) {
    FakePrimarySelection& primary = primarySelection();
    primary.select("selected before the start", 50);
    Selection selection;
    // Sends a left press at the given server time.
    const auto press = [](quint32 serverTime) {
        globalInput().send(InputEventType::LeftMouseDown, {50, 50}, serverTime);
    };
    // "(not read)" remains if getText never calls back; events are processed so that a queued
    // answer arrives.
    const auto read = [&selection] {
        QString text = "(not read)";
        selection.getText([&text](const QString& got) { text = got; });
        QCoreApplication::processEvents();
        return text;
    };

    // A program that owned the selection before the start selects other words without announcing it.
    press(100);
    primary.reselect("alpha");
    EXPECT_EQ(read(), "alpha");
    press(200);
    primary.reselect("bravo");
    EXPECT_EQ(read(), "bravo");
    // A drag that moved a window changed nothing.
    press(300);
    EXPECT_EQ(read(), "");
    // A busy program handles the change of hands before the press that began the drag.
    primary.select("charlie", 410);
    press(400);
    EXPECT_EQ(read(), "charlie");
    // Another program took the selection before the press (by a double click, say); the drag moved a window.
    primary.select("delta", 450);
    press(500);
    EXPECT_EQ(read(), "");
    // ... and a drag in that program then selects other words without announcing it.
    press(600);
    primary.reselect("echo");
    EXPECT_EQ(read(), "echo");
    // A busy program asks for the text of a drag before it has handled the notice that another program took
    // the selection (the answer, which the server sends after the notice, carries its time); that program
    // then selects other words without announcing it.
    press(700);
    primary.select("golf", 710);
    EXPECT_EQ(read(), "golf");
    press(800);
    primary.reselect("hotel");
    EXPECT_EQ(read(), "hotel");
    // The server's clock wraps around after about 49 days.
    press(0xFFFFFFF0u);
    primary.select("foxtrot", 20);
    EXPECT_EQ(read(), "foxtrot");
    press(30);
    EXPECT_EQ(read(), "");
}

// The last window of another program is remembered. The panel's own activity (no front window)
// never replaces it, and giving focus back forgets it.
TEST(FrontWindowMemory, TheOtherProgramsWindowIsRememberedAndOurOwnNeverReplacesIt) {
    Panel panel;
    frontWindow().front = 0x100;
    panel.controller->inputTranslate();
    EXPECT_EQ(panel.controller->lastFrontmostApplication(), 0x100u);

    frontWindow().front = std::nullopt;  // the panel itself is active now
    panel.controller->inputTranslate();
    panel.controller->selectionTranslate();
    EXPECT_EQ(panel.controller->lastFrontmostApplication(), 0x100u);

    frontWindow().front = 0x200;  // the user went on in another window
    panel.controller->selectionTranslate();
    EXPECT_EQ(panel.controller->lastFrontmostApplication(), 0x200u);

    // Activates the remembered window once and then forgets it.
    panel.controller->activeLastFrontmostApplication();
    EXPECT_EQ(frontWindow().activated, std::vector<FrontWindowId>{0x200});
    EXPECT_FALSE(panel.controller->lastFrontmostApplication());
    panel.controller->activeLastFrontmostApplication();  // forgotten: nothing to give back
    EXPECT_EQ(frontWindow().activated.size(), 1u);
}

// A remembered window that has closed is neither activated nor kept.
TEST(FrontWindowMemory, AWindowClosedMeanwhileIsNotActivatedAndIsForgotten) {
    Panel panel;
    // With nothing remembered, the call does nothing.
    panel.controller->activeLastFrontmostApplication();  // nothing remembered yet
    frontWindow().front = 0x100;
    panel.controller->inputTranslate();
    frontWindow().closed.insert(0x100);
    panel.controller->activeLastFrontmostApplication();
    EXPECT_FALSE(panel.controller->lastFrontmostApplication());

    frontWindow().closed.clear();
    panel.controller->activeLastFrontmostApplication();
    // Clearing closed does not bring the window back: it was forgotten, so nothing is activated.
    EXPECT_TRUE(frontWindow().activated.empty());
}

// Writes the panel unfolded with an answer, folded, and with an error, light and dark, to
// <build>/tests/screenshots/.
TEST(TranslationPanel, Screenshot) {
    const QString folder = test::screenshotFolder();
    ASSERT_TRUE(QDir(folder).exists());
    for (const bool dark : {false, true}) {
        DarkModeManager::shared()->setSystemDarkMode(dark);
        // Fold is stored in the shared Configuration, so each round starts unfolded.
        Configuration::shared().setIsFold(false);
        Panel panel;
        panel.controller->ensureShowAtMouseLocation();
        // Processes events so the latest change is laid out before the window is grabbed.
        const auto shoot = [&](const QString& state) {
            QCoreApplication::processEvents();
            const QString path =
                QString("%1/translation-panel-%2-%3.png").arg(folder, state, dark ? "dark" : "light");
            EXPECT_TRUE(panel.window().grab().save(path)) << qPrintable(path);
        };
        panel.content().translateText("The quick brown fox jumps over the lazy dog.");
        panel.engine->answer(0, {"敏捷的棕色狐狸跳过了那只懒狗。"});
        shoot("unfolded");
        panel.content().foldButton()->click();
        shoot("folded");
        panel.content().foldButton()->click();
        panel.content().translateText("hello");
        // Index 1 is the second text request, "hello".
        panel.engine->fail(1, "网络请求失败，请检查网络后重试");
        shoot("error");
    }
    // Leaves light appearance on for the tests that follow.
    DarkModeManager::shared()->setSystemDarkMode(false);
}

namespace {

// The desktop's appearance, which the program follows as it follows the real desktop's announcements.
test::FakeSystemAppearance& desktopAppearance(bool dark) {
    auto& appearance = Seam<SystemAppearance>::install(std::make_unique<test::FakeSystemAppearance>());
    DarkModeManager::shared()->monitor();
    appearance.announce(dark);
    return appearance;
}

// Whether two colours are the same to within the rounding of the text's smoothing.
bool sameColour(const QColor& a, const QColor& b) {
    // A difference of up to 8 per channel is allowed, so anti-aliased glyph edges that blend into
    // the background still match.
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 && qAbs(a.blue() - b.blue()) <= 8;
}

}  // namespace

// The language pop-ups' titles are "#333333" in light appearance and white in dark, in a panel built in
// either appearance and after every switch of the desktop's appearance.
TEST(PanelAppearance, ThePopUpTitlesAreDarkGreyInLightAndWhiteInDark) {
    for (const bool builtDark : {false, true}) {
        SCOPED_TRACE(builtDark ? "built dark" : "built light");
        test::FakeSystemAppearance& appearance = desktopAppearance(builtDark);
        Panel panel;
        panel.controller->ensureShowAtMouseLocation();
        // Checked as built, after one switch and after switching back, each from a fresh grab.
        for (const bool dark : {builtDark, !builtDark, builtDark}) {
            SCOPED_TRACE(dark ? "shown dark" : "shown light");
            appearance.announce(dark);
            QCoreApplication::processEvents();
            const QImage shot = panel.window().grab().toImage();
            for (PopUpButton* popUp :
                 {panel.content().fromLanguageButton(), panel.content().toLanguageButton()}) {
                SCOPED_TRACE(qPrintable(popUp->title()));
                // textInk reads, from the grabbed image, the ink colour of the label and the
                // background behind it.
                const test::TextInk title = test::textInk(shot, &panel.window(), popUp->textField());
                EXPECT_TRUE(sameColour(title.ink, QColor(dark ? "#FFFFFF" : "#333333")))
                    << qPrintable(title.ink.name()) << " on " << qPrintable(title.background.name());
            }
        }
    }
}

// Every text of the panel and of its result views (a plain answer, a dictionary entry, an error, a state
// with an action) stands out from its background, in a panel built in either appearance and after a switch.
// The bound lies below the panel's faintest designed text (small grey "#999999" on "#EEEEEE", about 2.3 once
// smoothed) and above dark text on the dark panel (black on "#333435", 1.7).
TEST(PanelAppearance, EveryTextStandsOutFromItsBackground) {
    TranslateWordResult entry;
    entry.phonetics = {{"英", "wɜːd", "https://a.example/uk.mp3"}};
    entry.parts = {{"n.", {"单词", "话语"}}};
    entry.exchanges = {{"复数", {"words"}}};
    entry.simpleWords = {{"wordy", "adj.", {"冗长的"}}};
    using Show = std::function<void(Panel&)>;
    // Each state is shown in turn on the same panel; the lambdas answer the latest request by its
    // index.
    const std::vector<std::pair<const char*, Show>> states = {
        {"plain answer",
         [](Panel& panel) {
             panel.content().translateText("hello");
             panel.engine->answer(panel.engine->requests.size() - 1, {"你好"});
         }},
        {"dictionary entry",
         [&entry](Panel& panel) {
             panel.content().translateText("word");
             panel.engine->answer(panel.engine->requests.size() - 1, {"单词"},
                                  std::make_shared<TranslateWordResult>(entry));
         }},
        {"error",
         [](Panel& panel) {
             panel.content().translateText("hello");
             panel.engine->fail(panel.engine->requests.size() - 1, "网络请求失败");
         }},
        {"state with an action",
         [](Panel& panel) {
             // A state with a title and an action, so the action button's text is checked too.
             panel.content().resetWithState("划词翻译没有获取到文本", "", "可能的原因 →", [] {});
         }},
    };
    for (const bool builtDark : {false, true}) {
        test::FakeSystemAppearance& appearance = desktopAppearance(builtDark);
        Panel panel;
        panel.controller->ensureShowAtMouseLocation();
        for (const auto& [state, show] : states) {
            show(panel);
            for (const bool dark : {builtDark, !builtDark}) {
                SCOPED_TRACE(testing::Message() << state << ", built " << (builtDark ? "dark" : "light")
                                                << ", shown " << (dark ? "dark" : "light"));
                appearance.announce(dark);
                QCoreApplication::processEvents();
                const QImage shot = panel.window().grab().toImage();
                QStringList names;
                // shownTexts fills names in step with the returned widgets, and the names are used
                // in failure messages.
                const QList<QWidget*> texts = test::shownTexts(&panel.window(), &names);
                // At least four texts are expected in each state.
                EXPECT_GE(texts.size(), 4);
                for (qsizetype i = 0; i < texts.size(); ++i) {
                    const test::TextInk text = test::textInk(shot, &panel.window(), texts[i]);
                    EXPECT_GE(text.contrast(), 2.0)
                        << qPrintable(names[i]) << ": " << qPrintable(text.ink.name()) << " on "
                        << qPrintable(text.background.name());
                }
            }
            // Goes back to the built appearance, so the next state starts from it.
            appearance.announce(builtDark);
        }
    }
}
