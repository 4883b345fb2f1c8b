/*
 * Switches the panel's result area between a plain result, a word result and a state text with an
 * optional action button, and sizes it for the layout. The two result views are made without a
 * parent, and putIn and takeOut move them into and out of this widget. Whether a view's parent is
 * this widget is what the destructor, heightForWidth and layOut test to tell which one is shown.
 * Every refresh ends in layOut, which places the children and calls updateGeometry so the
 * enclosing layout asks for the new height.
 */
#include "translate/widgets/ResultView.h"

#include "platform/Log.h"
#include "translate/models/TranslateResult.h"
#include "translate/widgets/NormalResultView.h"
#include "translate/widgets/WordResultView.h"

#include <QLabel>
#include <QPushButton>

namespace sorvel {

namespace {
constexpr int kMargin = 12;
constexpr int kButtonGap = 5;
constexpr int kButtonShift = 2;  // the action's title lines up with the state text despite the button's inset
}  // namespace

ResultView::ResultView(QWidget* parent) : LayerView(parent) {
    setLayerColors("#EEEEEE", "#333435", "#EEEEEE", "#333435");
    setCornerRadius(4);

    // No parent yet, so neither view is shown or laid out until putIn adopts it.
    normalResultView_ = new NormalResultView();
    wordResultView_ = new WordResultView();
    normalResultView_->hide();
    wordResultView_->hide();

    stateTextField_ = new QLabel(this);
    stateTextField_->setWordWrap(true);
    stateTextField_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stateTextField_->setFont(systemFontOfSize(14));
    followColorPair(stateTextField_, QPalette::WindowText, "#333333", "#FFFFFF");

    actionButton_ = new QPushButton(this);
    actionButton_->hide();
    actionButton_->setFlat(true);
    actionButton_->setFocusPolicy(Qt::NoFocus);
    actionButton_->setCursor(Qt::PointingHandCursor);
    actionButton_->setFont(systemFontOfSize(14));
    actionButton_->setStyleSheet(linkButtonStyleSheet(2));
    connect(actionButton_, &QPushButton::clicked, this, [this] {
        KXLog("点击 action");
        if (actionBlock_) {
            const auto block = actionBlock_;  // the action may show another state, which replaces it
            block();
        }
    });
}

ResultView::~ResultView() {
    // The view that is out of the tree has no parent to delete it.
    if (normalResultView_->parent() != this)
        delete normalResultView_;
    if (wordResultView_->parent() != this)
        delete wordResultView_;
}

void ResultView::putIn(QWidget* child) {
    // Reparenting only when needed keeps a shown view from being hidden by setParent.
    if (child->parent() != this)
        child->setParent(this);
    // The child's width is this view's before it is shown, so that the resize that showing delivers already
    // carries it; a view that had never been placed would otherwise measure its first text at its default
    // width.
    child->setGeometry(0, 0, width(), child->height());
    child->show();
}

void ResultView::takeOut(QWidget* child) {
    child->hide();
    // Dropping the parent is what makes heightForWidth and layOut skip the view.
    if (child->parent() == this)
        child->setParent(nullptr);
}

void ResultView::refreshWithResult(const TranslateResult& result) {
    stateTextField_->hide();
    stateTextField_->clear();
    actionButton_->hide();
    actionButton_->setText(QString());
    if (result.wordResult) {
        takeOut(normalResultView_);
        putIn(wordResultView_);
        wordResultView_->refreshWithResult(result);
    } else {
        takeOut(wordResultView_);
        putIn(normalResultView_);
        normalResultView_->refreshWithStrings(result.normalResults);
    }
    layOut();
}

void ResultView::refreshWithStateString(const QString& state) {
    refreshWithStateString(state, QString(), nullptr);
}

void ResultView::refreshWithStateString(const QString& state, const QString& actionTitle,
                                        std::function<void()> action) {
    takeOut(normalResultView_);
    takeOut(wordResultView_);
    stateTextField_->show();
    stateTextField_->setText(state);
    if (!actionTitle.isEmpty()) {
        actionButton_->show();
        actionButton_->setText(actionTitle);
        actionBlock_ = std::move(action);
        // Lets heightForWidth count the button under the state text.
        actionButtonBottomInstalled_ = true;
    } else {
        // No button, and no action left over that a later press could run.
        actionButton_->hide();
        actionBlock_ = nullptr;
        actionButtonBottomInstalled_ = false;
    }
    layOut();
}

int ResultView::heightForWidth(int width) const {
    // A shown plain view gives its own current height, whatever the width; a shown word view
    // computes its height for the width; otherwise the state text decides. Example: width 300
    // leaves 276 for the text, and a 20-high text gives 12 + 20 + 12 = 44, plus 5 and the button's
    // hint height when an action is installed and visible.
    if (normalResultView_->parent() == this)
        return normalResultView_->height();
    if (wordResultView_->parent() == this)
        return wordResultView_->heightForWidth(width);
    const int textWidth = qMax(1, width - 2 * kMargin);
    int height = kMargin + stateTextField_->heightForWidth(textWidth) + kMargin;
    if (actionButtonBottomInstalled_ && actionButton_->isVisibleTo(this))
        height += kButtonGap + actionButton_->sizeHint().height();
    return height;
}

QSize ResultView::sizeHint() const {
    // At least 100 wide, so a view not yet sized still reports a usable height.
    const int width = qMax(this->width(), 100);
    return {width, heightForWidth(width)};
}

QSize ResultView::minimumSizeHint() const {
    // A zero minimum width lets the layout narrow the area freely.
    return {0, heightForWidth(qMax(width(), 100))};
}

void ResultView::resizeEvent(QResizeEvent* event) {
    LayerView::resizeEvent(event);
    layOut();
}

void ResultView::layOut() {
    if (normalResultView_->parent() == this)
        normalResultView_->setGeometry(0, 0, width(), normalResultView_->height());
    if (wordResultView_->parent() == this)
        wordResultView_->setGeometry(0, 0, width(), wordResultView_->heightForWidth(width()));
    const int textWidth = qMax(1, width() - 2 * kMargin);
    // The state text is placed even while hidden, so it is ready when a state is shown.
    stateTextField_->setGeometry(kMargin, kMargin, textWidth, stateTextField_->heightForWidth(textWidth));
    const QSize button = actionButton_->sizeHint();
    // QRect::bottom is the last row inside, hence + 1. A text at y 12 and 20 high ends at 31,
    // which puts the button at y 37 and x 10.
    actionButton_->setGeometry(kMargin - kButtonShift, stateTextField_->geometry().bottom() + 1 + kButtonGap,
                               button.width(), button.height());
    updateGeometry();
}

}  // namespace sorvel
