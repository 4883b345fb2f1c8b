/*
 * Builds the button bar of four image buttons whose clicks reach a delegate as tag numbers.
 */
#include "translate/capture/ScreenshotOperaView.h"

#include "platform/Resources.h"

#include <QIcon>
#include <QToolButton>

namespace sorvel {

namespace {
constexpr int kButtonSize = 40;
constexpr const char* kImageNames[] = {"icon-fy", "icon_down", "icon_cancek", "icon_sure"};
}  // namespace

ScreenshotOperaView::ScreenshotOperaView(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Runs after setGeometry, because the button positions are taken from the bar's width.
    createSubviews();
}

void ScreenshotOperaView::createSubviews() {
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(this);
        const int tag = kRecogniseTag + i;
        button->setObjectName(kImageNames[i]);
        button->setProperty("tag", tag);
        // x = width − 160 + 40 i, so a 160-wide bar puts the buttons at 0, 40, 80 and 120; the tag
        // 200 + i follows the order of kImageNames.
        button->setGeometry(width() - 4 * kButtonSize + kButtonSize * i, 0, kButtonSize, kButtonSize);
        button->setAutoRaise(true);
        button->setIcon(QIcon(Resources::imagePath(kImageNames[i])));
        button->setIconSize(QSize(24, 24));
        connect(button, &QToolButton::clicked, this, [this, tag] { buttonClicked(tag); });
    }
}

void ScreenshotOperaView::buttonClicked(int tag) {
    // With no delegate the click is ignored.
    if (delegate_) {
        delegate_->operaSelectTag(tag);
    }
}

QWidget* ScreenshotOperaView::buttonWithTag(int tag) const {
    // Searches the children recursively by the "tag" property set in createSubviews; the first
    // match wins.
    for (auto* button : findChildren<QToolButton*>()) {
        if (button->property("tag").toInt() == tag) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace sorvel
