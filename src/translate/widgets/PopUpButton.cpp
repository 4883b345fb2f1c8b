#include "translate/widgets/PopUpButton.h"

#include "foundation/DarkModeManager.h"
#include "platform/Resources.h"
#include "translate/widgets/WidgetLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>

namespace sorvel {

namespace {
constexpr int kSideMargin = 5;  // the title and arrow keep at least this from both sides
constexpr int kArrowGap = 3;
constexpr int kArrowSize = 8;
}  // namespace

PopUpButton::PopUpButton(QWidget* parent) : QPushButton(parent) {
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    excuteLight<PopUpButton>(
        this,
        [](PopUpButton* b) {
            b->setStyleSheet("QPushButton { border: 1px solid #EEEEEE; border-radius: 4px; }");
        },
        [](PopUpButton* b) {
            b->setStyleSheet("QPushButton { border: 1px solid #464748; border-radius: 4px; }");
        });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    row->setSpacing(kArrowGap);
    row->addStretch(1);
    textField_ = new QLabel(this);
    textField_->setFont(systemFontOfSize(12));
    textField_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A label inside a button draws with the button's text role unless told otherwise: it keeps its own,
    // which the colour pair sets.
    textField_->setForegroundRole(QPalette::WindowText);
    followColorPair(textField_, QPalette::WindowText, "#333333", "#FFFFFF");
    row->addWidget(textField_);
    imageView_ = new QLabel(this);
    imageView_->setFixedSize(kArrowSize, kArrowSize);
    imageView_->setScaledContents(true);
    imageView_->setPixmap(QPixmap(Resources::path("images/arrow_down.png")));
    imageView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    imageView_->setContentsMargins(0, 1, 0, 0);  // the arrow sits one pixel below the title's centre
    row->addWidget(imageView_);
    row->addStretch(1);

    connect(this, &QPushButton::clicked, this, [this] { press(); });
}

PopUpButton::~PopUpButton() {
    delete customMenu_;
}

void PopUpButton::press() {
    if (titles_.isEmpty())
        return;
    setupMenu();
    customMenu_->popup(mapToGlobal(rect().bottomLeft()));
}

void PopUpButton::setupMenu() {
    if (!customMenu_)
        customMenu_ = new QMenu();
    customMenu_->clear();
    for (int index = 0; index < titles_.size(); ++index) {
        QAction* item = customMenu_->addAction(titles_[index]);
        item->setData(index);
        connect(item, &QAction::triggered, this, [this, item] { clickItem(item); });
    }
}

void PopUpButton::clickItem(QAction* item) {
    const int index = item->data().toInt();
    const QString title = item->text();
    updateWithIndex(index);
    if (menuItemSeletedBlock_)
        menuItemSeletedBlock_(index, title);
    // The item belongs to the menu: the menu goes once the choice has been handled.
    if (customMenu_) {
        customMenu_->deleteLater();
        customMenu_ = nullptr;
    }
}

void PopUpButton::updateMenuWithTitleArray(const QStringList& titles) {
    titles_ = titles;
    if (customMenu_)
        setupMenu();
}

void PopUpButton::updateWithIndex(int index) {
    if (index < 0 || index >= titles_.size())
        return;
    setTitle(titles_[index]);
}

void PopUpButton::setTitle(const QString& title) {
    shownTitle_ = title;
    elideTitle();
}

void PopUpButton::elideTitle() {
    // One line, cut at its end when the button is too narrow for it.
    const int room = width() - 2 * kSideMargin - kArrowGap - kArrowSize;
    textField_->setText(room > 0 ? textField_->fontMetrics().elidedText(shownTitle_, Qt::ElideRight, room)
                                 : shownTitle_);
}

void PopUpButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    // The label is cut anew from the whole title for the new width.
    elideTitle();
}

}  // namespace sorvel
