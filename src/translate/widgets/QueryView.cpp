/*
 * Builds the editable query box: a bordered, rounded layer with a text view above a copy-button
 * strip. A key filter on the text view turns Return into a call to enterActionBlock and
 * Shift+Return into a line feed. The copy button and Return reach the owner only through the
 * stored blocks, each read when its event comes.
 */
#include "translate/widgets/QueryView.h"

#include "translate/widgets/ImageButton.h"
#include "translate/widgets/TextView.h"

#include <QKeyEvent>
#include <QTextCursor>

namespace sorvel {

ImageButton* TextStrip::makeCopyButton(QWidget* parent, std::function<void()> pressed) {
    auto* button = new ImageButton(parent);
    button->setImageNamed("copy");
    button->setIconSize(QSize(kButtonSize, kButtonSize));
    button->setToolTip(QString::fromUtf8("复制"));
    QObject::connect(button, &QPushButton::clicked, parent, std::move(pressed));
    return button;
}

void TextStrip::layOut(QWidget* view, QWidget* textView, QWidget* button) {
    // The text view fills the height above the strip, or none when the view is shorter than
    // kHeight; the button sits kButtonBottom above the bottom edge. Example: a 200-high view gives
    // a 164-high text view and a button top of 168.
    textView->setGeometry(0, 0, view->width(), qMax(0, view->height() - kHeight));
    button->setGeometry(kButtonLeft, view->height() - kButtonBottom - kButtonSize, kButtonSize, kButtonSize);
}

QueryView::QueryView(QWidget* parent) : LayerView(parent) {
    setLayerColors("#FFFFFF", "#26292C", "#EEEEEE", "#464748");
    setBorderWidth(1);
    setCornerRadius(4);

    textView_ = new TextView(this);
    // The query box's own colours, registered after the text view's, so they win at every change.
    followColorPair(textView_, QPalette::Base, "#FFFFFF", "#26292C");
    followColorPair(textView_, QPalette::Text, "#000000", "#FFFFFF");
    textView_->installEventFilter(this);

    // The block is looked up at press time, so one set after construction is the one that runs.
    textCopyButton_ = TextStrip::makeCopyButton(this, [this] {
        if (copyActionBlock_)
            copyActionBlock_(this);
    });
}

QAbstractScrollArea* QueryView::scrollView() const {
    return textView_;
}

void QueryView::resizeEvent(QResizeEvent* event) {
    LayerView::resizeEvent(event);
    TextStrip::layOut(this, textView_, textCopyButton_);
}

bool QueryView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != textView_ || event->type() != QEvent::KeyPress)
        return LayerView::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Other keys return false, so the text view handles them as usual.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (key->modifiers() & Qt::ShiftModifier) {
        // A real line feed; the text view itself would insert a Unicode line separator here.
        QTextCursor cursor = textView_->textCursor();
        cursor.insertText(QStringLiteral("\n"));
        textView_->setTextCursor(cursor);
        return true;
    }
    if (enterActionBlock_) {
        // A copy runs, so the block may replace enterActionBlock_ without destroying the function
        // while it runs.
        const Block block = enterActionBlock_;
        block(this);
    }
    return true;
}

}  // namespace sorvel
