/*
 * Checks the recognised-text model that merges recognition results. Replacing partials overwrite
 * the span of the last partial, appended partials add a new span, continuations rewrite everything
 * after the settled prefix, and confirms settle the whole text. A table of step sequences is
 * replayed on a fresh model per case and compared on text and startIndex, the count of settled
 * characters.
 */
#include "voice/windows/RecognisedTextModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace sorvel {
namespace {

// One step on the model: a replacing partial (R), an appended partial (A), a continuation (C) or a confirm
// (F).
struct Step {
    char kind;
    QString text;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    QString expectedText;
    qint64 expectedStartIndex;
};

// Maps a step letter to one model call. An unknown letter records a failure and leaves the model
// unchanged for that step.
void apply(RecognisedTextModel& model, const Step& step) {
    switch (step.kind) {
        case 'R':
            model.replacePartial(step.text);
            break;
        case 'A':
            model.appendPartial(step.text);
            break;
        case 'C':
            model.continueWith(step.text);
            break;
        case 'F':
            model.confirm();
            break;
        default:
            FAIL() << "unknown step " << step.kind;
    }
}

// Worked case: A "abc" then F settles 3 characters. C "def" gives "abcdef", and C "gh" then
// replaces "def" to give "abcgh" while startIndex stays 3.
TEST(RecognisedTextModel, AppliesPartialsContinuationsAndConfirmsAsTheTableSays) {
    const std::vector<Case> cases = {
        {"first replacing partial on empty text is appended", {{'R', "ab"}}, "ab", 0},
        {"append then replace grows the partial", {{'A', "A"}, {'R', "AB"}}, "AB", 0},
        {"successive replacements keep one partial", {{'R', "h"}, {'R', "he"}, {'R', "hello"}}, "hello", 0},
        {"replace touches only the last partial's span, not an equal earlier text",
         {{'A', "XY"}, {'A', "XY"}, {'R', "Z"}},
         "XYZ",
         0},
        {"replace after an append sentence keeps the earlier sentence",
         {{'R', "one"}, {'A', "two"}, {'R', "twelve"}},
         "onetwelve",
         0},
        {"an empty replacing partial removes the span, the next one lands there",
         {{'A', "ab"}, {'A', "cd"}, {'R', ""}, {'R', "x"}},
         "abx",
         0},
        {"a partial whose span is gone after a continuation is appended",
         {{'A', "abc"}, {'F', ""}, {'C', "d"}, {'R', "e"}},
         "abcde",
         3},
        {"continuation keeps the settled characters", {{'A', "abc"}, {'F', ""}, {'C', "def"}}, "abcdef", 3},
        {"second confirm settles all six characters",
         {{'A', "abc"}, {'F', ""}, {'C', "def"}, {'F', ""}},
         "abcdef",
         6},
        {"continuation without confirm replaces everything after the settled part",
         {{'A', "abc"}, {'F', ""}, {'C', "def"}, {'C', "gh"}},
         "abcgh",
         3},
        {"continuation from nothing settled replaces the whole text", {{'A', "abc"}, {'C', "x"}}, "x", 0},
        {"text with non-BMP characters is replaced by its span",
         {{'A', QString::fromUtf8("你好😀")}, {'R', QString::fromUtf8("你好世界")}},
         QString::fromUtf8("你好世界"),
         0},
    };
    // The emoji case counts spans in UTF-16 units: the first text is four units because the emoji
    // is a surrogate pair, and all four are replaced.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model per case, so no span or settled prefix carries over between rows.
        RecognisedTextModel model;
        for (const Step& step : c.steps) {
            apply(model, step);
        }
        EXPECT_EQ(model.text(), c.expectedText);
        EXPECT_EQ(model.startIndex(), c.expectedStartIndex);
    }
}

TEST(RecognisedTextModel, ClearStartsFromNothing) {
    RecognisedTextModel model;
    model.appendPartial("abc");
    model.confirm();
    model.clear();
    EXPECT_EQ(model.text(), "");
    EXPECT_EQ(model.startIndex(), 0);
    EXPECT_EQ(model.lastPartial(), "");
    // clear also forgets the last partial's span, so this replace has nothing to overwrite.
    model.replacePartial("abc");  // nothing to replace after a clear: appended
    EXPECT_EQ(model.text(), "abc");
}

}  // namespace
}  // namespace sorvel
