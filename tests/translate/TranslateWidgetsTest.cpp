/*
 * Checks the translation widgets one at a time: the language pop-up button, the query box, the
 * plain and dictionary result views, and the result container that switches between them and a
 * state message. Each test builds a widget directly and drives it by clicks, key presses, pastes
 * or refresh calls. It then checks the widget's text, geometry and colours, and which owner blocks
 * run. The helpers wrap a dictionary entry or plain lines into a TranslateResult, so
 * refreshWithResult can be fed without an engine. Tests that change the application font or the
 * dark mode set them back before they end, so later tests start from the default font and light
 * appearance.
 */
#include "foundation/DarkModeManager.h"
#include "support/TestEnvironment.h"
#include "translate/models/TranslateResult.h"
#include "translate/models/TranslateWordResult.h"
#include "translate/widgets/ImageButton.h"
#include "translate/widgets/NormalResultView.h"
#include "translate/widgets/PopUpButton.h"
#include "translate/widgets/QueryView.h"
#include "translate/widgets/ResultView.h"
#include "translate/widgets/TextView.h"
#include "translate/widgets/WordResultView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace sorvel;

namespace {

// Three titles for the pop-up tests; index 1 is the label set first and index 2 is the item the
// menu triggers.
const QStringList kTitles = {"中文", "英语", "日语"};

// The geometry is in the parent's coordinates, which is what the row layout checks compare.
QRect rectOf(const QWidget* w) {
    return w->geometry();
}
// One past QRect::bottom(): for y 12 and height 20 this gives 32, the first pixel row below the
// widget, where a following row with no gap starts.
int bottomOf(const QWidget* w) {
    return w->geometry().y() + w->geometry().height();
}

// The entry is moved into a shared pointer, so a non-null wordResult marks the result as a
// dictionary entry; lines default to none, so a word-only result has no plain lines.
TranslateResult wordResult(TranslateWordResult word, QStringList lines = {}) {
    TranslateResult result;
    result.wordResult = std::make_shared<TranslateWordResult>(std::move(word));
    result.normalResults = std::move(lines);
    return result;
}

// Leaves wordResult null, so the result container treats the result as plain lines.
TranslateResult plainResult(QStringList lines) {
    TranslateResult result;
    result.normalResults = std::move(lines);
    return result;
}

}  // namespace

// An index outside the title list must keep the last valid label rather than clear it or read past
// the list, and choosing a menu item both reports the choice and updates the label.
TEST(PopUpButton, IndexOutsideTheTitlesLeavesTheLabelAndAChoiceIsReported) {
    PopUpButton button;
    button.resize(200, 24);
    button.setTitles(kTitles);
    button.updateWithIndex(1);
    // -1 is before the list, 3 is one past its last index for three titles, and 100 is far beyond
    // it; each leaves the label set by index 1.
    for (int index : {-1, 3, 100}) {
        button.updateWithIndex(index);
        EXPECT_EQ(button.textField()->text(), "英语") << index;
    }

    // Collects every (index, title) pair the selection block reports, so a second or a missing
    // report would show up in the comparison.
    std::vector<std::pair<int, QString>> chosen;
    button.setMenuItemSeletedBlock(
        [&](int index, const QString& title) { chosen.emplace_back(index, title); });
    // The press builds the menu from the current titles; customMenu() is non-null only while that
    // menu exists.
    button.click();
    ASSERT_NE(button.customMenu(), nullptr);
    const QList<QAction*> items = button.customMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    // Triggering the third item must report index 2 with its title exactly once, put that title on
    // the label and drop the menu.
    items[2]->trigger();
    EXPECT_EQ(chosen, (std::vector<std::pair<int, QString>>{{2, "日语"}}));
    EXPECT_EQ(button.textField()->text(), "日语");
    EXPECT_EQ(button.customMenu(), nullptr);  // the next press builds it again

    // New titles while no menu is open: the next press shows them.
    button.updateMenuWithTitleArray({"德语", "法语"});
    // Setting titles does not build a menu by itself; only the next press does.
    EXPECT_EQ(button.customMenu(), nullptr);
    button.click();
    ASSERT_NE(button.customMenu(), nullptr);
    EXPECT_EQ(button.customMenu()->actions().size(), 2);
    EXPECT_EQ(button.customMenu()->actions()[1]->text(), "法语");
    // Closed so the menu does not stay open while the rest of the test runs.
    button.customMenu()->close();

    // A button that was never given titles builds no menu on a press.
    PopUpButton empty;
    empty.click();
    EXPECT_EQ(empty.customMenu(), nullptr);
}

// Return with any modifier except Shift hands the text to the owner's enter block and inserts
// nothing; Shift+Return inserts a line feed instead and calls nothing.
TEST(QueryView, ReturnAsksTheOwnerShiftReturnBreaksTheLineWithALineFeed) {
    struct Case {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool blockSet;
        QString text;
        int enterCalls;
    };
    // Each case gives the key, its modifiers, whether an enter block is set, the text expected
    // afterwards and how often the block runs; without a block, Return neither inserts a line nor
    // calls anything.
    const Case cases[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, true, "ab", 1},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true, "ab", 1},
        {"Ctrl+Return acts as Return", Qt::Key_Return, Qt::ControlModifier, true, "ab", 1},
        {"Alt+Return acts as Return", Qt::Key_Return, Qt::AltModifier, true, "ab", 1},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, true, "ab\n", 0},
        {"Ctrl+Shift+Return", Qt::Key_Return, Qt::ShiftModifier | Qt::ControlModifier, true, "ab\n", 0},
        {"Return without a block", Qt::Key_Return, Qt::NoModifier, false, "ab", 0},
    };
    for (const Case& c : cases) {
        QueryView query;
        query.resize(300, 120);
        int enterCalls = 0;
        QString seen;
        if (c.blockSet) {
            query.setEnterActionBlock([&](QueryView* view) {
                ++enterCalls;
                seen = view->textView()->string();
            });
        }
        // The cursor is put at the end so that a line feed inserted by the key lands after "ab".
        query.textView()->setString("ab");
        query.textView()->moveCursor(QTextCursor::End);
        QTest::keyClick(query.textView(), c.key, c.modifiers);
        EXPECT_EQ(query.textView()->string(), c.text) << c.what;
        // Qt's text edits answer Shift+Return with a Unicode line separator; the query must hold a
        // real line feed instead, so the text passed on is "ab\n".
        EXPECT_FALSE(query.textView()->toPlainText().contains(QChar::LineSeparator)) << c.what;
        EXPECT_EQ(enterCalls, c.enterCalls) << c.what;
        // The block sees the text as it stood when Return was pressed, with no line break added.
        if (enterCalls) {
            EXPECT_EQ(seen, "ab") << c.what;
        }
    }

    // A query typed over two lines reaches the owner as one text with a line feed.
    QueryView query;
    QString seen;
    query.setEnterActionBlock([&](QueryView* view) { seen = view->textView()->string(); });
    // Typed key by key, so the line feed comes from the Shift+Return handling and not from
    // setString.
    QTest::keyClicks(query.textView(), "one");
    QTest::keyClick(query.textView(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(query.textView(), "two");
    QTest::keyClick(query.textView(), Qt::Key_Return);
    EXPECT_EQ(seen, "one\ntwo");
}

// A paste must drop the clipboard's formatting (link, bold, size, colour), whether or not a
// plain-text alternative comes with the HTML.
TEST(QueryView, PastedStyledTextArrivesAsPlainTextInTheViewsFont) {
    QueryView query;
    for (const bool withText : {true, false}) {
        // The same query view serves both rounds, so each round first replaces the text and moves
        // the cursor to the end.
        query.textView()->setString("x ");
        query.textView()->moveCursor(QTextCursor::End);
        // QClipboard::setMimeData takes ownership of the mime data, so it is not deleted here.
        auto* mime = new QMimeData;
        mime->setHtml(
            "<p><b style=\"font-size:40px;color:#ff0000\">Bold</b> <a "
            "href=\"https://a.example\">link</a></p>");
        if (withText)
            mime->setText("Bold link");
        QGuiApplication::clipboard()->setMimeData(mime);
        query.textView()->paste();

        EXPECT_EQ(query.textView()->string(), "x Bold link") << withText;
        // Walks every fragment of every block, so no run of the pasted text may keep any of the
        // checked format properties.
        for (QTextBlock block = query.textView()->document()->begin(); block.isValid();
             block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                EXPECT_FALSE(format.isAnchor()) << withText;
                EXPECT_NE(format.fontWeight(), QFont::Bold) << withText;
                EXPECT_FALSE(format.hasProperty(QTextFormat::ForegroundBrush)) << withText;
                EXPECT_FALSE(format.hasProperty(QTextFormat::FontPixelSize)) << withText;
            }
        }
        // The document's own font stays at 14 pixels, so the pasted run takes its size from the
        // view rather than from the 40 pixels in the HTML.
        EXPECT_EQ(query.textView()->document()->defaultFont().pixelSize(), 14);
    }

    // The copy button reaches the owner's block; without one it does nothing.
    int copies = 0;
    // Pressed before any copy block is set; this press must not count, which is why copies ends at
    // 1.
    query.textCopyButton()->click();
    query.setCopyActionBlock([&](QueryView*) { ++copies; });
    query.textCopyButton()->click();
    EXPECT_EQ(copies, 1);
}

// The text area is the measured height plus 34, held to 84..500, and the whole view is 36 taller
// than its text area.
TEST(NormalResultView, TheTextAreaIsTheMeasuredHeightPlusInsetsWithin84And500) {
    NormalResultView view;
    double measured = 0;
    std::vector<double> widths;
    QStringList texts;
    // Replaces the real measurer: it records each requested width and text and returns whatever
    // height the loop puts in measured.
    view.setMeasurer([&](const QString& text, double width) {
        widths.push_back(width);
        texts << text;
        return measured;
    });
    // Measured height -> text area height: h + 12 + 12 + 10, held to 84..500.
    const std::pair<double, double> heights[] = {{0, 84},    {10, 84},   {50, 84},   {51, 85},
                                                 {200, 234}, {466, 500}, {467, 500}, {5000, 500}};
    // Worked through: 50 + 34 = 84 sits on the floor, 51 + 34 = 85 is the first height above it,
    // and 466 + 34 = 500 meets the ceiling, which anything larger keeps. The view then runs from
    // 84 + 36 = 120 up to 500 + 36 = 536.
    for (const auto& [h, expected] : heights) {
        measured = h;
        view.refreshWithStrings({"line"});
        EXPECT_DOUBLE_EQ(view.scrollViewHeightConstraint(), expected) << h;
        EXPECT_EQ(view.height(), static_cast<int>(expected) + 36) << h;
    }

    // Lines are joined with line feeds; no lines give the empty text at the smallest height.
    measured = 10;
    view.refreshWithStrings({"first", "second\nthird"});
    EXPECT_EQ(texts.last(), "first\nsecond\nthird");
    EXPECT_EQ(view.textView()->string(), "first\nsecond\nthird");
    view.refreshWithStrings({});
    EXPECT_EQ(texts.last(), "");
    EXPECT_EQ(view.height(), 120);

    // Measuring width: before layout the panel's width minus 40 (304 when the panel has none), after layout
    // the text view's width minus 32.
    widths.clear();
    view.refreshWithStrings({"a"});
    view.setPanelWidth([] { return 0.0; });
    view.refreshWithStrings({"a"});
    view.setPanelWidth([] { return 420.0; });
    view.refreshWithStrings({"a"});
    view.resize(300, view.height());
    view.show();
    view.refreshWithStrings({"a"});
    EXPECT_EQ(widths, (std::vector<double>{264, 264, 380, 268}));
}

// Uses the real measurer, so only relations between heights are checked, not pixel values that
// depend on fonts.
TEST(NormalResultView, TheRealMeasurerCountsLinesAndWrapping) {
    NormalResultView view;
    const double one = view.heightForString("word", 260);
    const double two = view.heightForString("word\nword", 260);
    const QString paragraph = QString("many words in a long line ").repeated(12);
    EXPECT_GT(one, 10);
    // A second line must add most of a line's height, so two lines measure more than one and a
    // half times one line.
    EXPECT_GT(two, one * 1.5);
    // The same paragraph wraps onto more lines at 120 pixels than at 600, and so measures taller.
    EXPECT_GT(view.heightForString(paragraph, 120), view.heightForString(paragraph, 600));

    // A long translation stops at the limit; a short one sits at the smallest height.
    view.refreshWithStrings({"short"});
    EXPECT_EQ(view.height(), 120);
    // Eighty copies of a long paragraph measure far beyond the ceiling, so the area stops at 500
    // and the view at 536.
    view.refreshWithStrings(QStringList(80, paragraph));
    EXPECT_EQ(view.height(), 536);
}

// Pins the application font to DejaVu Sans at 13 pixels, so row geometry does not depend on the
// machine's default font, and fixes the view at 320 by 400.
class WordResultViewRows : public testing::Test {
  protected:
    void SetUp() override {
        QFont font("DejaVu Sans");
        font.setPixelSize(13);
        QApplication::setFont(font);
        view.resize(320, 400);
    }
    // Restores the default font so later tests lay out with it.
    void TearDown() override { QApplication::setFont(QFont()); }
    // rowElements lists the row widgets in creation order, which the index maps in the tests
    // follow.
    QWidget* element(int index) const { return view.rowElements().at(index); }

    WordResultView view;
};

// The first pronunciation has an empty value, so its row has only a name and a play button; the
// second shows its value in brackets.
TEST_F(WordResultViewRows, PronunciationsStackAndAnEmptyValueHasNoBrackets) {
    TranslateWordResult word;
    word.phonetics = {{"英", "", "https://a.example/uk.mp3"}, {"美", "wɝd", "https://a.example/us.mp3"}};
    word.parts = {{"n.", {"单词", "话"}}, {"", {"诺言"}}};
    view.refreshWithResult(wordResult(word));
    // 0 name, 1 play | 2 name, 3 value, 4 play | 5 part, 6 means | 7 means
    ASSERT_EQ(view.rowElements().size(), 8u);
    // Rows start 12 pixels in from the left and from the top.
    EXPECT_EQ(rectOf(element(0)).topLeft(), QPoint(12, 12));
    // right() + 1 is the first column past the name, so the play button sits 6 pixels after it.
    EXPECT_EQ(rectOf(element(1)).x(), rectOf(element(0)).right() + 1 + 6);
    EXPECT_EQ(rectOf(element(2)).y(), bottomOf(element(1)));  // the second row starts at the first button
    EXPECT_EQ(qobject_cast<QLabel*>(element(3))->text(), "[wɝd]");
    // The bracketed value is 8 pixels after its name, and its play button is 6 pixels after the
    // value.
    EXPECT_EQ(rectOf(element(3)).x(), rectOf(element(2)).right() + 1 + 8);
    EXPECT_EQ(rectOf(element(4)).x(), rectOf(element(3)).right() + 1 + 6);
    // The parts of speech start 10 pixels below the pronunciation rows.
    EXPECT_EQ(rectOf(element(5)).y(), bottomOf(element(4)) + 10);
    EXPECT_EQ(qobject_cast<QLabel*>(element(6))->text(), "单词; 话");
    // The meanings sit 8 pixels right of their part and on the same row.
    EXPECT_EQ(rectOf(element(6)).x(), rectOf(element(5)).right() + 1 + 8);
    EXPECT_EQ(rectOf(element(6)).y(), rectOf(element(5)).y());
    EXPECT_EQ(rectOf(element(7)).topLeft(), QPoint(14, bottomOf(element(6))));  // no part: 14 from the left
    // The preferred height is the last row's bottom plus a 12 pixel bottom margin.
    EXPECT_EQ(view.heightForWidth(320), bottomOf(element(7)) + 12);
}

// Word forms come first, then related words, which get a part-of-speech header only when their
// part differs from the previous word's.
TEST_F(WordResultViewRows, RelatedWordsShareAHeaderUntilThePartOfSpeechChanges) {
    TranslateWordResult word;
    word.exchanges = {{"复数", {"words"}}, {"过去式", {"worded", "wrote"}}};
    word.simpleWords = {{"wordy", "adj.", {"冗长的"}}, {"wordless", "adj.", {}}, {"reword", "v.", {"改写"}}};
    view.refreshWithResult(wordResult(word, {"单词"}));
    // 0 name, 1 form | 2 name, 3 form, 4 form | 5 header, 6 word, 7 means | 8 word, 9 means | 10 header,
    // 11 word, 12 means | 13 lines
    ASSERT_EQ(view.rowElements().size(), 14u);
    EXPECT_EQ(rectOf(element(0)).topLeft(), QPoint(12, 12));
    // The form name label carries its own colon and space, so the first form follows it with no
    // gap.
    EXPECT_EQ(qobject_cast<QLabel*>(element(0))->text(), "复数: ");
    EXPECT_EQ(rectOf(element(1)).x(), rectOf(element(0)).right() + 1);
    EXPECT_EQ(rectOf(element(2)).y(), bottomOf(element(1)));  // later word-form rows follow with no gap
    // Forms in one row are 5 pixels apart.
    EXPECT_EQ(rectOf(element(4)).x(), rectOf(element(3)).right() + 1 + 5);
    // The first header sits 10 pixels below the word forms, and its first word 5 pixels below the
    // header.
    EXPECT_EQ(rectOf(element(5)).topLeft(), QPoint(12, bottomOf(element(4)) + 10));
    EXPECT_EQ(rectOf(element(6)).topLeft(), QPoint(12, bottomOf(element(5)) + 5));
    EXPECT_EQ(rectOf(element(8)).topLeft(), QPoint(12, bottomOf(element(7)) + 2));  // same part: no header
    // wordless has no meanings, so its meaning label is still created but left empty.
    EXPECT_EQ(qobject_cast<QLabel*>(element(9))->text(), "");
    EXPECT_EQ(qobject_cast<QLabel*>(element(10))->text(), "v.");
    // The change of part from adj. to v. brings a new header 10 pixels below the previous word.
    EXPECT_EQ(rectOf(element(10)).y(), bottomOf(element(9)) + 10);
    // The plain lines come last, 10 pixels down and 14 from the left, like a part-less meaning
    // row.
    EXPECT_EQ(rectOf(element(13)).topLeft(), QPoint(14, bottomOf(element(12)) + 10));

    // Words and play buttons only call the owner's blocks.
    QStringList picked;
    // Element 4 is the form button for "wrote"; without a select block the click must record
    // nothing.
    qobject_cast<QPushButton*>(element(4))->click();  // no block yet: nothing
    view.setSelectWordBlock([&](WordResultView*, const QString& w) { picked << w; });
    qobject_cast<QPushButton*>(element(4))->click();
    // Element 11 is the related word "reword", so both kinds of word button report through the
    // same block.
    qobject_cast<QPushButton*>(element(11))->click();
    EXPECT_EQ(picked, (QStringList{"wrote", "reword"}));
}

// A refresh must remove the previous rows' widgets, and plain lines alone start at the top margin.
TEST_F(WordResultViewRows, ARefreshReplacesEveryRowAndPlainLinesAloneStartAtTheTop) {
    TranslateWordResult word;
    word.phonetics = {{"英", "wɜːd", "https://a.example/uk.mp3"}};
    view.refreshWithResult(wordResult(word));
    QStringList played;
    view.setPlayAudioBlock([&](WordResultView*, const QString& url) { played << url; });
    // Element 2 is the play button of the single pronunciation row (name, value, play), which
    // hands its URL to the play block.
    qobject_cast<QPushButton*>(element(2))->click();
    EXPECT_EQ(played, QStringList{"https://a.example/uk.mp3"});

    view.refreshWithResult(wordResult({}, {"第一行", "第二行"}));
    ASSERT_EQ(view.rowElements().size(), 1u);
    // Only one child widget remains, so the pronunciation row's widgets are no longer children of
    // the view after the refresh.
    EXPECT_EQ(view.findChildren<QWidget*>().size(), 1);
    // With no dictionary rows above them, the lines sit at the top margin of 12 and 14 from the
    // left.
    EXPECT_EQ(rectOf(element(0)).topLeft(), QPoint(14, 12));
    EXPECT_EQ(qobject_cast<QLabel*>(element(0))->text(), "第一行\n第二行");

    view.refreshWithResult(wordResult({}));
    EXPECT_TRUE(view.rowElements().empty());
    // An entry with nothing to show has no rows and a height of 24, the two 12 pixel margins.
    EXPECT_EQ(view.heightForWidth(320), 24);
}

// The container must reuse the same plain and word views when it switches modes, keeping the
// blocks set on them.
TEST(ResultView, SwitchingModesKeepsTheChildViewsAndTheirBlocks) {
    ResultView container;
    container.resize(320, 200);
    NormalResultView* plain = container.normalResultView();
    WordResultView* word = container.wordResultView();
    int copies = 0;
    QStringList picked;
    plain->setCopyActionBlock([&](NormalResultView*) { ++copies; });
    word->setSelectWordBlock([&](WordResultView*, const QString& w) { picked << w; });

    // Counts how many of the two views currently have the container as their parent; the checks
    // below expect at most one at a time.
    const auto shownChildren = [&] {
        return QList<QWidget*>{plain, word}.count() - (plain->parent() != &container) -
               (word->parent() != &container);
    };
    EXPECT_EQ(shownChildren(), 0);  // initially: the empty state
    EXPECT_TRUE(container.stateTextField()->text().isEmpty());

    TranslateWordResult entry;
    entry.exchanges = {{"复数", {"words"}}};
    // A result with a null wordResult shows the plain view; a non-null one shows the word view in
    // its place.
    container.refreshWithResult(plainResult({"你好"}));
    EXPECT_EQ(plain->parent(), &container);
    EXPECT_EQ(shownChildren(), 1);
    container.refreshWithResult(wordResult(entry));
    EXPECT_EQ(word->parent(), &container);
    EXPECT_EQ(shownChildren(), 1);
    // An empty list is still a plain result, so the plain view shows at its 120 pixel minimum
    // rather than the state.
    container.refreshWithResult(plainResult({}));
    EXPECT_EQ(shownChildren(), 1);
    EXPECT_EQ(container.heightForWidth(320), 120);  // no lines: the smallest plain result

    EXPECT_EQ(container.normalResultView(), plain);
    EXPECT_EQ(container.wordResultView(), word);
    // The copy block set before the switches still runs, and row element 1 of the word view is the
    // form button for "words".
    plain->textCopyButton()->click();
    container.refreshWithResult(wordResult(entry));
    qobject_cast<QPushButton*>(word->rowElements().at(1))->click();
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(picked, QStringList{"words"});
}

// A state's action button shows only when a title is given, and replacing the state drops its
// action.
TEST(ResultView, AStateShowsItsActionOnlyWithATitleAndNeverRunsAStaleOne) {
    ResultView container;
    container.resize(320, 200);
    container.show();
    int actions = 0;
    container.refreshWithStateString("划词翻译没有获取到文本", QString::fromUtf8("可能的原因 →"),
                                     [&] { ++actions; });
    EXPECT_TRUE(container.actionButton()->isVisible());
    EXPECT_TRUE(container.actionButtonBottomConstraint());
    // The button sits 2 pixels left of the label and 5 pixels below its last row.
    EXPECT_EQ(container.actionButton()->geometry().x(), container.stateTextField()->geometry().x() - 2);
    EXPECT_EQ(container.actionButton()->geometry().y(),
              container.stateTextField()->geometry().bottom() + 1 + 5);
    container.actionButton()->click();
    EXPECT_EQ(actions, 1);

    // A state with no title hides the button, drops its bottom constraint and clears the stored
    // action, so a click on the hidden button runs nothing.
    container.refreshWithStateString("翻译中...");
    EXPECT_FALSE(container.actionButton()->isVisible());
    EXPECT_FALSE(container.actionButtonBottomConstraint());
    EXPECT_FALSE(container.actionBlock());
    container.actionButton()->click();
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(container.stateTextField()->text(), "翻译中...");
    // The height is the label's height at 296 pixels (the 320 width less two 12 pixel margins),
    // plus those margins above and below.
    EXPECT_EQ(container.heightForWidth(320), 12 + container.stateTextField()->heightForWidth(296) + 12);

    // A title without an action shows the button, which then does nothing.
    container.refreshWithStateString("error", "retry", nullptr);
    EXPECT_TRUE(container.actionButton()->isVisible());
    // Shown with no action: the click must simply do nothing.
    container.actionButton()->click();

    // Showing a result hides the state label and empties both its text and the button's title.
    container.refreshWithResult(plainResult({"hello"}));
    EXPECT_FALSE(container.stateTextField()->isVisible());
    EXPECT_TRUE(container.stateTextField()->text().isEmpty());
    EXPECT_FALSE(container.actionButton()->isVisible());
    EXPECT_TRUE(container.actionButton()->text().isEmpty());

    // A long state wraps inside the margins.
    container.refreshWithStateString(QString("a long error description ").repeated(10));
    EXPECT_EQ(container.stateTextField()->geometry(),
              QRect(12, 12, 296, container.stateTextField()->heightForWidth(296)));
    EXPECT_GT(container.heightForWidth(320),
              12 + 2 * container.stateTextField()->fontMetrics().height() + 12);
}

// Views follow DarkModeManager when it switches, whether they were built before or after the
// switch.
TEST(ResultView, AppearanceChangesRecolourTheAreaAndItsViews) {
    ResultView container;
    container.refreshWithStateString("state");
    EXPECT_EQ(container.backgroundColor(), QColor("#EEEEEE"));
    EXPECT_EQ(container.stateTextField()->palette().color(QPalette::WindowText), QColor("#333333"));
    // The container, built in light appearance, recolours its background, state text and plain
    // text when dark mode turns on.
    DarkModeManager::shared()->setSystemDarkMode(true);
    EXPECT_EQ(container.backgroundColor(), QColor("#333435"));
    EXPECT_EQ(container.stateTextField()->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(container.normalResultView()->textView()->palette().color(QPalette::Text), QColor(Qt::white));

    // Built while dark mode is on, so it starts with the dark colours.
    QueryView query;
    EXPECT_EQ(query.backgroundColor(), QColor("#26292C"));
    EXPECT_EQ(query.borderColor(), QColor("#464748"));
    EXPECT_EQ(query.textView()->palette().color(QPalette::Base), QColor("#26292C"));
    // Turning dark mode off recolours the query box as well.
    DarkModeManager::shared()->setSystemDarkMode(false);
    EXPECT_EQ(query.textView()->palette().color(QPalette::Text), QColor("#000000"));  // the box's pair wins
    EXPECT_EQ(query.borderColor(), QColor("#EEEEEE"));
}

// Writes the result area in its three modes, light and dark, to <build>/tests/screenshots/.
TEST(ResultView, Screenshot) {
    const QString folder = test::screenshotFolder();
    ASSERT_TRUE(QDir(folder).exists());
    TranslateWordResult entry;
    entry.phonetics = {{"英", "wɜːd", "https://a.example/uk.mp3"},
                       {"美", "wɝːd", "https://a.example/us.mp3"}};
    entry.parts = {{"n.", {"单词", "话语", "消息"}}, {"v.", {"措辞", "用词"}}};
    entry.exchanges = {{"复数", {"words"}}, {"过去式", {"worded"}}};
    entry.simpleWords = {{"wordy", "adj.", {"冗长的", "啰嗦的"}}, {"reword", "v.", {"改写"}}};

    for (const bool dark : {false, true}) {
        DarkModeManager::shared()->setSystemDarkMode(dark);
        ResultView container;
        container.resize(320, 200);
        // Resizes to the preferred height for 320 pixels before grabbing, so the whole content
        // fits in the image, which is named by mode and appearance.
        const auto shoot = [&](const QString& mode) {
            container.resize(320, container.heightForWidth(320));
            const QString path =
                QString("%1/result-view-%2-%3.png").arg(folder, mode, dark ? "dark" : "light");
            EXPECT_TRUE(container.grab().save(path)) << qPrintable(path);
        };
        container.refreshWithResult(plainResult({"你好，世界。", "这是第二行翻译结果。"}));
        shoot("plain");
        container.refreshWithResult(wordResult(entry, {"单词"}));
        shoot("word");
        container.refreshWithStateString("划词翻译没有获取到文本", QString::fromUtf8("可能的原因 →"), [] {});
        shoot("state");
    }
    // Leaves light appearance on for the tests that run afterwards.
    DarkModeManager::shared()->setSystemDarkMode(false);
}
