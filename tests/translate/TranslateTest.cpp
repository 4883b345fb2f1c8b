/*
 * Tests the base Translate class through TableEngine, an engine whose language table the test
 * chooses. The base derives its language lists and lookups from the table that
 * supportLanguagesDictionary returns, built once per engine, and a table with a repeated code
 * leaves no reverse lookup. Operations an engine does not override throw TranslateNotOverridden,
 * and ocrThenTranslate chains the engine's ocr and translate with one step call and one
 * completion.
 */
#include "translate/engines/Translate.h"

#include "support/ServiceSettingOverride.h"
#include "translate/EngineTestSupport.h"

#include <gtest/gtest.h>

using sorvel::LanguageTable;
using sorvel::OCRResult;
using sorvel::Translate;
using sorvel::TranslateError;
using sorvel::TranslateLanguageId;
using sorvel::TranslateNotOverridden;
using sorvel::TranslateResult;

namespace {
// An engine with a table of the test's choosing, a scripted recognition and a translation that echoes.
class TableEngine : public Translate {
  public:
    explicit TableEngine(QList<std::pair<TranslateLanguageId, QString>> rows) : rows_(std::move(rows)) {}
    QString identifier() const override { return "table"; }
    // Counts each build, so a test can see that the base class builds the table once and reuses
    // it.
    LanguageTable supportLanguagesDictionary() const override {
        ++tableBuilds;
        return *LanguageTable::initWithKeysAndObjects(rows_);
    }
    // No scripted recognition means a failure with the not-implemented error, whose kind the chain
    // test expects to be 4.
    void ocr(const QImage&, TranslateLanguageId, TranslateLanguageId, OcrCompletion completion) override {
        completion(recognition, recognition ? std::nullopt : std::optional(notImplementedError()));
    }
    // Records each text and echoes it back synchronously with the languages unchanged.
    void translate(const QString& text, TranslateLanguageId from, TranslateLanguageId to,
                   Completion completion) override {
        translated << text;
        auto result = std::make_shared<TranslateResult>();
        result->text = text;
        result->from = from;
        result->to = to;
        completion(result, std::nullopt);
    }
    using Translate::translate;
    void ocrAndTranslate(const QImage& image, TranslateLanguageId from, TranslateLanguageId to, OcrStep step,
                         OcrAndTranslateCompletion completion) override {
        ocrThenTranslate(image, from, to, std::move(step), std::move(completion));
    }

    // Mutable because the table is built inside a const method.
    mutable int tableBuilds = 0;
    std::shared_ptr<OCRResult> recognition;
    QStringList translated;

  private:
    QList<std::pair<TranslateLanguageId, QString>> rows_;
};

struct ChainOutcome {
    int steps = 0;
    bool stepFlag = false;
    int completions = 0;
    std::shared_ptr<OCRResult> ocr;
    std::shared_ptr<TranslateResult> result;
    std::optional<TranslateError> error;
};
}  // namespace

// Worked from the table: languages keep its order 0, 1, 5, 3; id 5 sits at index 2; an unknown id
// gives a null string and index 0, and an unknown or empty code gives id 0. All of these lookups
// together build the table only once.
TEST(Translate, LookupsFollowTheEngineTableAndAreBuiltOnce) {
    TableEngine engine({{0, ""}, {1, "zh"}, {5, "en"}, {3, "yue"}});
    EXPECT_EQ(engine.languages(), (QList<TranslateLanguageId>{0, 1, 5, 3}));
    EXPECT_EQ(engine.languageStringFromEnum(5), "en");
    EXPECT_TRUE(engine.languageStringFromEnum(9).isNull());
    EXPECT_EQ(engine.languageEnumFromString("yue"), 3u);
    EXPECT_EQ(engine.languageEnumFromString("xx"), 0u);
    EXPECT_EQ(engine.languageEnumFromString(""), 0u);
    EXPECT_EQ(engine.indexForLanguage(5), 2);
    EXPECT_EQ(engine.indexForLanguage(9), 0);
    EXPECT_EQ(engine.tableBuilds, 1);
}

// Ids 1 and 2 share "zh", so the reverse table is absent and every code, even "auto", maps to 0,
// while id-to-code and index lookups still work.
TEST(Translate, SharedCodesLeaveNoReverseTableWhileOtherLookupsWork) {
    TableEngine engine({{0, "auto"}, {1, "zh"}, {2, "zh"}});
    EXPECT_FALSE(engine.langEnumFromStringDict());
    EXPECT_EQ(engine.languageEnumFromString("zh"), 0u);
    EXPECT_EQ(engine.languageEnumFromString("auto"), 0u);
    EXPECT_EQ(engine.languageStringFromEnum(2), "zh");
    EXPECT_EQ(engine.indexForLanguage(2), 2);
}

// The message names the missing operation and its parameters.
TEST(Translate, OperationsThatAnEngineLacksRaiseWithTheirName) {
    TableEngine engine({});
    try {
        engine.translate("a", QString("英语"), [](auto, auto) {});
        FAIL() << "no exception";
    } catch (const TranslateNotOverridden& exception) {
        EXPECT_STREQ(exception.what(), "You must override translate(text, to, completion) in a subclass.");
    }
    EXPECT_THROW(engine.detect("a", [](auto, auto) {}), TranslateNotOverridden);
    EXPECT_THROW(engine.audio("a", 5, [](auto, auto) {}), TranslateNotOverridden);
    EXPECT_THROW(engine.name(), TranslateNotOverridden);
    EXPECT_THROW(engine.link(), TranslateNotOverridden);
}

TEST(Translate, RecogniseThenTranslateChain) {
    struct Case {
        const char* name;
        bool image;
        bool recognised;
        int steps;
        bool translated;
        std::optional<quint64> errorKind;
    };
    // No image ends with an error of kind 0 before recognition, and a failed recognition ends with
    // kind 4; in neither does the step run or translation start. Only recognised text reaches
    // translate, after one step told that translation follows.
    const Case cases[] = {
        {"no image", false, true, 0, false, 0},
        {"recognition fails", true, false, 0, false, 4},
        {"recognised text is translated", true, true, 1, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableEngine engine({{0, ""}, {5, "en"}});
        if (c.recognised) {
            engine.recognition = std::make_shared<OCRResult>();
            engine.recognition->mergedText = "recognised words";
        }
        ChainOutcome outcome;
        engine.ocrAndTranslate(
            c.image ? sorvel::test::anImage() : QImage(), 1, 5,
            [&](std::shared_ptr<OCRResult>, bool willTranslate) {
                ++outcome.steps;
                outcome.stepFlag = willTranslate;
            },
            [&](auto ocr, auto result, auto error) {
                ++outcome.completions;
                outcome.ocr = ocr;
                outcome.result = result;
                outcome.error = error;
            });
        // Every path calls the completion exactly once.
        EXPECT_EQ(outcome.completions, 1);
        EXPECT_EQ(outcome.steps, c.steps);
        EXPECT_EQ(outcome.error.has_value(), c.errorKind.has_value());
        if (c.errorKind && outcome.error) {
            EXPECT_EQ(outcome.error->code(), *c.errorKind);
        }
        EXPECT_EQ(outcome.result != nullptr, c.translated);
        if (c.translated) {
            EXPECT_TRUE(outcome.stepFlag);
            // The step and the completion receive the engine's own recognition, and its merged
            // text is what gets translated.
            EXPECT_EQ(outcome.ocr, engine.recognition);
            EXPECT_EQ(engine.translated, QStringList{"recognised words"});
            EXPECT_EQ(outcome.result->from, 1u);
            EXPECT_EQ(outcome.result->to, 5u);
        }
    }
}
