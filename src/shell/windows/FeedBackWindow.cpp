/*
 * Builds the feedback form, styles it with the device theme colour and sets its texts, which it
 * sets again on every RefreshLanguageNotification. On confirmation, sureAction requires a name and
 * content. It then sends feedbackParameters, the form fields plus the mouse's identity, hardware
 * address, version and time, through sendFeedbackReportingOn. The log switch tells that call
 * whether to include the log.
 */
#include "shell/windows/FeedBackWindow.h"

#include "device/DeviceConfigManger.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/StringCoding.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "shell/services/ShellStrings.h"
#include "shell/services/WindowPlacement.h"
#include "shell/windows/WindowParts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvel {

// Qt::Window makes this a top-level window even when a parent is given.
FeedBackWindow::FeedBackWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    titleLab_ = makeWindowTitle(this);
    auto* centerView = makeWindowPanel(this, QStringLiteral("centerView"));
    lxLabla_ = new QLabel(centerView);
    nameField_ = new QLineEdit(centerView);
    lxpLab_ = new QLabel(centerView);
    phoneField_ = new QLineEdit(centerView);
    subLab_ = new QLabel(centerView);
    contentLab_ = new QPlainTextEdit(centerView);
    runLab_ = new QLabel(centerView);
    switBtn_ = new QCheckBox(centerView);
    // The log switch starts on, so the log is sent unless the user turns it off.
    switBtn_->setChecked(true);
    bsLab_ = new QLabel(centerView);
    snLab_ = new QLabel(centerView);
    snLab_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* rows = new QGridLayout(centerView);
    rows->addWidget(lxLabla_, 0, 0);
    rows->addWidget(nameField_, 0, 1);
    rows->addWidget(lxpLab_, 1, 0);
    rows->addWidget(phoneField_, 1, 1);
    rows->addWidget(subLab_, 2, 0, Qt::AlignTop);
    rows->addWidget(contentLab_, 2, 1);
    rows->addWidget(runLab_, 3, 0);
    rows->addWidget(switBtn_, 3, 1);
    rows->addWidget(bsLab_, 4, 0);
    rows->addWidget(snLab_, 4, 1);
    cancelBtn_ = new QPushButton(this);
    cancelBtn_->setObjectName(QStringLiteral("cancelBtn"));
    sureBtn_ = new QPushButton(this);
    sureBtn_->setObjectName(QStringLiteral("sureBtn"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelBtn_);
    buttons->addWidget(sureBtn_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->addWidget(titleLab_);
    layout->addWidget(centerView);
    layout->addLayout(buttons);
    resize(520, 460);

    // setUiStates sets the object names the style sheet selects; the button names above are
    // already set by this point.
    setUiStates();
    setUILanage();
    const KXMouseInfoItem* mouse = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
    // The identity is read once, at construction, as "sn(deviceNum)"; for example, sn "A1" with
    // device number 3 shows "A1(3)".
    snLab_->setText(QStringLiteral("%1(%2)").arg(mouse->sn()).arg(mouse->deviceNum()));
    // On each language refresh, every label and button text is set again.
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("RefreshLanguageNotification"), this,
                                                    [this](const Notification&) { setUILanage(); });
    connect(sureBtn_, &QPushButton::clicked, this, [this] { sureAction(); });
    connect(cancelBtn_, &QPushButton::clicked, this, [this] { cancelAction(); });
}

void FeedBackWindow::setUiStates() {
    setObjectName(QStringLiteral("FeedBackWindow"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#FeedBackWindow { background: #F3F3F3; }"
                       "#centerView { background: white; border-radius: 8px; }"
                       "QLabel { color: #333333; }"
                       "QLineEdit, QPlainTextEdit { border: 0.5px solid #CCCCCC; border-radius: 5px; }"
                       "#cancelBtn { background: white; border-radius: 8px; padding: 6px 18px; }"
                       "#sureBtn { background: %1; color: white; border-radius: 8px; padding: 6px 18px; }")
            .arg(DeviceConfigManger::getThemeColor().name()));
}

void FeedBackWindow::setUILanage() {
    setWindowTitle(shellText("意见反馈"));
    titleLab_->setText(shellText("意见反馈"));
    lxLabla_->setText(shellText("联系人"));
    lxpLab_->setText(shellText("联系人手机"));
    subLab_->setText(shellText("反馈内容"));
    runLab_->setText(shellText("携带产品的运行日志"));
    bsLab_->setText(shellText("机器识别"));
    cancelBtn_->setText(shellText("取消"));
    sureBtn_->setText(shellText("确定"));
}

void FeedBackWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    centreOnHomeWindow(this);
}

// The form is read on each call, so the values are the fields' current contents. vid and pid are
// sent as decimal text, and a null sn becomes an empty string so the key always holds a string.
QVariantMap FeedBackWindow::feedbackParameters() const {
    const KXMouseInfoItem* mouse = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
    return {
        {QStringLiteral("devType"), QStringLiteral("Mouse")},
        {QStringLiteral("name"), nameField_->text()},
        {QStringLiteral("content"), contentLab_->toPlainText()},
        {QStringLiteral("phone"), phoneField_->text()},
        {QStringLiteral("vid"), QString::number(mouse->vid())},
        {QStringLiteral("pid"), QString::number(mouse->pid())},
        {QStringLiteral("sn"), mouse->sn().isNull() ? QString(QLatin1String("")) : mouse->sn()},
        {QStringLiteral("channelName"), QStringLiteral("KXWO")},
        {QStringLiteral("macAddr"), kx_getMacAddress()},
        {QStringLiteral("clientversion"), QCoreApplication::applicationVersion()},
        {QStringLiteral("feedbackTime"), kx_getCurrentTimeStamp()},
    };
}

void FeedBackWindow::sureAction() {
    KXLog("意见反馈提交");
    // Only the name and the content are required; the phone may be left empty, and text that is
    // only spaces passes the isEmpty check.
    if (nameField_->text().isEmpty() || contentLab_->toPlainText().isEmpty()) {
        showWindowMessage(this, shellText("信息不能为空"), shellText("请填写完整后再创建"));
        return;
    }
    sendFeedbackReportingOn(this, feedbackParameters(), switBtn_->isChecked());
}

void FeedBackWindow::cancelAction() {
    // close() only hides the window, since no delete-on-close attribute is set here, so a later
    // showWindow shows it again with the form as it was left.
    close();
}

}  // namespace sorvel
