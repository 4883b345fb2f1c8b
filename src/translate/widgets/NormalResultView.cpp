/*
 * Shows read-only translated text above a copy-button strip and sizes itself to that text.
 * refreshWithStrings joins the lines and measures them at the width the text will get. It then
 * fixes the view's height at the clamped text height plus the strip. The width comes from the text
 * view once a resize has placed it, otherwise from the panel callback or a default. A measurer,
 * when set, replaces the built-in layout.
 */
#include "translate/widgets/NormalResultView.h"

#include "foundation/StringCoding.h"
#include "translate/widgets/ImageButton.h"
#include "translate/widgets/QueryView.h"
#include "translate/widgets/TextView.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>

#include <cmath>

namespace sorvel {

namespace {
constexpr double kDefaultPanelWidth = 304;  // a panel window that has no width yet
}  // namespace

NormalResultView::NormalResultView(QWidget* parent) : LayerView(parent) {
    setLayerColors("#EEEEEE", "#333435", "#EEEEEE", "#333435");
    setBorderWidth(1);

    textView_ = new TextView(this);
    textView_->setReadOnly(true);
    textView_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    followColorPair(textView_, QPalette::Base, "#EEEEEE", "#333435");
    followColorPair(textView_, QPalette::Text, "#000000", "#FFFFFF");

    // The copy block is read at click time, so one set later still takes effect.
    textCopyButton_ = TextStrip::makeCopyButton(this, [this] {
        if (copyActionBlock_)
            copyActionBlock_(this);
    });
    setScrollViewHeight(kMinimumTextHeight);
}

QAbstractScrollArea* NormalResultView::scrollView() const {
    return textView_;
}

double NormalResultView::heightForString(const QString& text, double width) const {
    if (measurer_)
        return measurer_(text, width);
    // A new document every time, laid out at the width with unbounded height; nothing is kept.
    QTextDocument document;
    document.setPlainText(text);
    TextView::applyTextStyle(&document, textView_->font());
    // The root frame's margin is removed so that only the text itself is measured.
    QTextFrameFormat frame = document.rootFrame()->frameFormat();
    frame.setMargin(0);
    document.rootFrame()->setFrameFormat(frame);
    document.setTextWidth(width);
    return document.documentLayout()->documentSize().height();
}

void NormalResultView::refreshWithStrings(const QStringList& strings) {
    textView_->setString(mm_stringByCombineComponents(strings, QStringLiteral("\n")));
    const double inset = TextView::kHorizontalInset;
    double width = 0;
    // A width of 10 or less counts as not yet laid out.
    if (textViewPlaced_ && textView_->width() > 10) {
        // Four insets, not two: the text is measured a little narrower than it is shown, so it never needs
        // more room than measured.
        width = textView_->width() - 4 * inset;
    } else {
        double panel = panelWidth_ ? panelWidth_() : 0;
        if (panel <= 0)
            panel = kDefaultPanelWidth;
        width = panel - 24 - 2 * inset;
    }
    const double measured = heightForString(textView_->string(), width);
    // Example: measured 30 with vertical inset v gives 30 + 2v + 10, raised to 84 if smaller.
    // Anything over 500 is capped and scrolls.
    setScrollViewHeight(
        std::clamp(measured + 2 * TextView::kVerticalInset + 10, kMinimumTextHeight, kMaximumTextHeight));
}

void NormalResultView::setScrollViewHeight(double height) {
    scrollViewHeight_ = height;
    // Rounded up so a fractional height never cuts the last line, then the strip's height is
    // added.
    setFixedHeight(static_cast<int>(std::ceil(height)) + TextStrip::kHeight);
}

void NormalResultView::resizeEvent(QResizeEvent* event) {
    LayerView::resizeEvent(event);
    // Every resize lays the text view and button out again and marks the view placed, so later
    // refreshes measure at its real width.
    TextStrip::layOut(this, textView_, textCopyButton_);
    textViewPlaced_ = true;
}

}  // namespace sorvel
