/*
 * Builds and lays out the word card of a translation result. refreshWithResult keeps a copy of the
 * result and creates one child widget per piece in a fixed order in elements_: phonetics, parts of
 * speech, word forms, related words, then plain results. placeRows walks the same result in the
 * same order and takes elements one by one through Cursor, so the two must stay in step for each
 * element to get its own rectangle. For heightForWidth, placeRows only computes the rectangles;
 * after a refresh or resize it also sets them.
 */
#include "translate/widgets/WordResultView.h"

#include "foundation/StringCoding.h"
#include "translate/widgets/ImageButton.h"

#include <QLabel>
#include <QPushButton>

#include <optional>

namespace sorvel {

namespace {
constexpr int kLeft = 12;
constexpr int kTop = 12;
constexpr int kRight = 12;
constexpr int kBottom = 12;
constexpr int kPlaySize = 26;
const char* const kText = "#333333";
const char* const kTextDark = "#FFFFFF";
const char* const kPartOfSpeech = "#999999";

// The dictionary entry of a result, read in place (layout asks for it at every size query); empty for none.
const TranslateWordResult& wordOf(const TranslateResult& result) {
    // A static empty entry lets a result without a word produce no rows.
    static const TranslateWordResult kNoWord;
    return result.wordResult ? *result.wordResult : kNoWord;
}

// Where the rows have come to while they are placed: the lowest element so far and the last related-word
// header. Geometry is computed, and applied only when asked.
struct Cursor {
    std::vector<QWidget*>::const_iterator next;
    bool apply = false;
    QRect last;
    bool hasLast = false;
    QString lastHeader;
    bool hasHeader = false;

    QRect place(QRect rect) {
        // Each call takes the next element, so rectangles are handed out in creation order.
        QWidget* element = *next++;
        if (apply)
            element->setGeometry(rect);
        return rect;
    }
    void becomeLast(const QRect& rect) {
        last = rect;
        hasLast = true;
    }
    // One past the last row, unlike QRect::bottom.
    int bottom() const { return last.y() + last.height(); }
    // The first element of a part-of-speech or word-form row.
    int groupTop(int index) const { return !hasLast ? kTop : index == 0 ? bottom() + 10 : bottom(); }
};

QSize naturalSize(const QWidget* element) {
    // Clickable words and play buttons have a fixed size; labels are as large as their text.
    return element->minimumSize() == element->maximumSize() ? element->minimumSize() : element->sizeHint();
}

int centredTop(const QRect& on, int height) {
    // Example: on a row at y 12 and 20 high, a 26-high element gets y 12 + (20 - 26) / 2 = 9.
    return on.y() + (on.height() - height) / 2;
}

QRect wrappedRect(const QWidget* element, int x, int y, int viewWidth) {
    // The element may not pass the right margin. In a 300-wide view at x 60 the room is 228, so a
    // label wanting 400 gets 228 and its wrapped height; a height of -1 from a widget without
    // height-for-width becomes 0.
    const int room = qMax(1, viewWidth - kRight - x);
    const int width = qBound(1, naturalSize(element).width(), room);
    return {x, y, width, qMax(0, element->heightForWidth(width))};
}
}  // namespace

WordResultView::WordResultView(QWidget* parent) : LayerView(parent) {
    setLayerColors("#EEEEEE", "#333435", "#EEEEEE", "#333435");
}

QWidget* WordResultView::label(const QString& text, const char* light, const char* dark) {
    auto* element = new QLabel(text, this);
    element->setFont(systemFontOfSize(13));
    followColorPair(element, QPalette::WindowText, light, dark);
    elements_.push_back(element);
    // A child made after the view is shown would stay hidden without show().
    element->show();
    return element;
}

QWidget* WordResultView::wrappingLabel(const QString& text) {
    auto* element = static_cast<QLabel*>(label(text, kText, kTextDark));
    element->setWordWrap(true);
    element->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    element->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return element;
}

QWidget* WordResultView::clickableWord(const QString& word) {
    auto* element = new QPushButton(word, this);
    element->setFlat(true);
    element->setFocusPolicy(Qt::NoFocus);
    element->setCursor(Qt::PointingHandCursor);
    element->setFont(systemFontOfSize(13));
    element->setStyleSheet(linkButtonStyleSheet(0));
    // Fixed at the word's advance and line height plus 2, so naturalSize takes this size.
    element->setFixedSize(element->fontMetrics().horizontalAdvance(word) + 2,
                          element->fontMetrics().height() + 2);
    connect(element, &QPushButton::clicked, this, [this, word] {
        // The block is read at click time and gets the word captured when the button was made.
        if (selectWordBlock_)
            selectWordBlock_(this, word);
    });
    elements_.push_back(element);
    element->show();
    return element;
}

QWidget* WordResultView::playButton(const QString& speakURL) {
    auto* element = new ImageButton(this);
    element->setImageNamed("audio");
    element->setIconSize(QSize(kPlaySize, kPlaySize));
    element->setFixedSize(kPlaySize, kPlaySize);
    element->setToolTip(QString::fromUtf8("播放音频"));
    connect(element, &QPushButton::clicked, this, [this, speakURL] {
        if (playAudioBlock_)
            playAudioBlock_(this, speakURL);
    });
    elements_.push_back(element);
    element->show();
    return element;
}

void WordResultView::refreshWithResult(const TranslateResult& result) {
    // placeRows reads this copy, so it must be stored before the layout below.
    result_ = result;
    // All earlier elements are deleted, because placeRows expects only the new ones.
    for (QWidget* element : elements_)
        delete element;
    elements_.clear();

    const TranslateWordResult& word = wordOf(result);
    for (const TranslatePhonetic& phonetic : word.phonetics) {
        label(phonetic.name, kText, kTextDark);
        if (!phonetic.value.isEmpty())
            label(QStringLiteral("[%1]").arg(phonetic.value), kText, kTextDark);
        playButton(phonetic.speakURL);
    }
    for (const TranslatePart& part : word.parts) {
        if (!part.part.isEmpty())
            label(part.part, kPartOfSpeech, kPartOfSpeech);
        wrappingLabel(mm_stringByCombineComponents(part.means, "; "));
    }
    for (const TranslateExchange& exchange : word.exchanges) {
        label(QStringLiteral("%1: ").arg(exchange.name), kText, kTextDark);
        for (const QString& form : exchange.words)
            clickableWord(form);
    }
    QString lastHeader;
    bool hasHeader = false;
    for (const TranslateSimpleWord& simple : word.simpleWords) {
        // A header appears only when the part changes: parts n., n., v. give headers n. and v.
        // placeRows repeats this test.
        if (!simple.part.isEmpty() && (!hasHeader || lastHeader != simple.part)) {
            label(simple.part, kPartOfSpeech, kPartOfSpeech);
            lastHeader = simple.part;
            hasHeader = true;
        }
        clickableWord(simple.word);
        wrappingLabel(mm_stringByCombineComponents(simple.means, "; "));
    }
    if (!result.normalResults.isEmpty())
        wrappingLabel(mm_stringByCombineComponents(result.normalResults, "\n"));

    // Applied at the current width; updateGeometry then lets the layout ask for the new height.
    placeRows(width(), true);
    updateGeometry();
}

int WordResultView::placeRows(int width, bool apply) const {
    Cursor at;
    at.next = elements_.cbegin();
    at.apply = apply;
    // Peeks at the next element's size without taking it.
    const auto size = [&] { return naturalSize(*at.next); };
    const TranslateWordResult& word = wordOf(result_);

    for (qsizetype i = 0; i < word.phonetics.size(); ++i) {
        const TranslatePhonetic& phonetic = word.phonetics[i];
        // The first phonetic row starts at kTop, and each later one goes under the row before.
        const QRect name = at.place({{kLeft, i == 0 ? kTop : at.bottom()}, size()});
        QRect beside = name;
        if (!phonetic.value.isEmpty()) {
            const QSize value = size();
            beside = at.place(
                {name.right() + 1 + 8, centredTop(name, value.height()), value.width(), value.height()});
        }
        // The play button sits 6 right of the value, or of the name when there is no value, and it
        // alone marks the row's bottom.
        at.becomeLast(
            at.place({beside.right() + 1 + 6, centredTop(beside, kPlaySize), kPlaySize, kPlaySize}));
    }
    for (qsizetype i = 0; i < word.parts.size(); ++i) {
        QRect means;
        if (!word.parts[i].part.isEmpty()) {
            // Meanings go 8 right of the part label, at its top; without a label they start at x
            // 14.
            const QRect part = at.place({{kLeft, at.groupTop(i)}, size()});
            means = at.place(wrappedRect(*at.next, part.right() + 1 + 8, part.y(), width));
        } else {
            means = at.place(wrappedRect(*at.next, 14, at.groupTop(i), width));
        }
        at.becomeLast(means);
    }
    for (qsizetype i = 0; i < word.exchanges.size(); ++i) {
        // Forms line up after the name, the first touching it and the rest 5 apart, each centred
        // on the name; only forms mark the row's bottom.
        const QRect name = at.place({{kLeft, at.groupTop(i)}, size()});
        QRect previous = name;
        for (qsizetype j = 0; j < word.exchanges[i].words.size(); ++j) {
            const QSize form = size();
            const int x = previous.right() + 1 + (j == 0 ? 0 : 5);
            previous = at.place({x, centredTop(name, form.height()), form.width(), form.height()});
            at.becomeLast(previous);
        }
    }
    for (const TranslateSimpleWord& simple : word.simpleWords) {
        std::optional<QRect> header;
        if (!simple.part.isEmpty() && (!at.hasHeader || at.lastHeader != simple.part)) {
            header = at.place({{kLeft, at.hasLast ? at.bottom() + 10 : kTop}, size()});
            at.lastHeader = simple.part;
            at.hasHeader = true;
        }
        // Under a header the word goes 5 below it; otherwise 2 below the last row, or at kTop for
        // the card's first row.
        const int top = header ? header->bottom() + 1 + 5 : at.hasLast ? at.bottom() + 2 : kTop;
        const QRect clickable = at.place({{kLeft, top}, size()});
        at.becomeLast(at.place(wrappedRect(*at.next, clickable.right() + 1 + 8, clickable.y(), width)));
    }
    // Plain results end the card, 10 below the last row.
    if (!result_.normalResults.isEmpty())
        at.becomeLast(at.place(wrappedRect(*at.next, 14, at.hasLast ? at.bottom() + 10 : kTop, width)));

    // A card without any row is as high as its margins.
    return at.hasLast ? at.bottom() + kBottom : kTop + kBottom;
}

int WordResultView::heightForWidth(int width) const {
    // Computes the height without touching any widget.
    return placeRows(width, false);
}

QSize WordResultView::sizeHint() const {
    const int width = qMax(this->width(), 100);
    return {width, heightForWidth(width)};
}

void WordResultView::resizeEvent(QResizeEvent* event) {
    LayerView::resizeEvent(event);
    placeRows(width(), true);
}

}  // namespace sorvel
