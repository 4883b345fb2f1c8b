/*
 * A popup menu of three buttons (settings, support, feedback). Its texts, the support button's
 * visibility and its width are recomputed at construction and on each language or view refresh
 * notification. A click is turned into an operation code and handed to the delegate, if one is
 * set, and topTraint reports whether the support row is shown.
 */
#include "shell/home/HomeMenuView.h"

#include "device/DeviceConfigManger.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/NotificationCenter.h"
#include "shell/home/HomeMenuViewDelegate.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace sorvel {

HomeMenuView::HomeMenuView(QWidget* parent)
    : QWidget(parent),
      settingBtn_(new QPushButton(this)),
      supportBtn_(new QPushButton(this)),
      feedbackBtn_(new QPushButton(this)) {
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("homeMenu"));
    setStyleSheet(
        QStringLiteral("#homeMenu{background:#F3F3F3;border-radius:6px}"
                       "QPushButton{border:none;background:transparent;font-size:14px;min-height:44px;"
                       "padding:0 12px}"
                       "QPushButton:hover{background:#E6E6E6}"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QPushButton* button : {settingBtn_, supportBtn_, feedbackBtn_}) {
        layout->addWidget(button);
        // The button is captured, so one handler serves all three and btnAction can tell them
        // apart by pointer.
        connect(button, &QPushButton::clicked, this, [this, button] { btnAction(button); });
    }
    layout->addStretch();
    // Called once here, so the texts exist before any refresh notification arrives.
    setUILanage();
    const auto refresh = [this](const Notification&) { setUILanage(); };
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("RefreshLanguageNotification"), this,
                                                    refresh);
    // Both notifications run the same refresh, which rereads every text and the support button's
    // visibility.
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("RefreshViewNotification"), this, refresh);
}

void HomeMenuView::setUILanage() {
    settingBtn_->setText(XRLLocalizedString::xrlAppLocalizedString(QStringLiteral("软件设置")));
    supportBtn_->setText(XRLLocalizedString::xrlAppLocalizedString(QStringLiteral("技术支持")));
    feedbackBtn_->setText(XRLLocalizedString::xrlAppLocalizedString(QStringLiteral("意见反馈")));
    // Visibility is decided on every refresh, not only at construction.
    supportBtn_->setHidden(DeviceConfigManger::isZephrin());
    // The texts' lengths differ much between the languages: the menu is as wide as its longest entry.
    int width = kMinimumWidth;
    for (const QPushButton* button : {settingBtn_, supportBtn_, feedbackBtn_}) {
        width = qMax(width, button->sizeHint().width());
    }
    // Only the width follows the texts; the height stays kHeight.
    resize(width, kHeight);
}

int HomeMenuView::topTraint() const {
    // 44 matches the buttons' min-height in the style sheet, and is 0 when the support row is
    // hidden.
    return supportBtn_->isHidden() ? 0 : 44;
}

void HomeMenuView::btnAction(QObject* sender) {
    // A sender that is none of the three buttons gives code 0.
    int code = 0;
    if (sender == settingBtn_) {
        code = kSettingCode;
    } else if (sender == supportBtn_) {
        code = kSupportCode;
    } else if (sender == feedbackBtn_) {
        code = kFeedbackCode;
    }
    // Without a delegate, a click does nothing.
    if (delegate) {
        delegate->menuOperationWith(code);
    }
}

}  // namespace sorvel
