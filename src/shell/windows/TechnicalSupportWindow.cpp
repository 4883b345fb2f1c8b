/*
 * Builds the technical-support window: a bold heading over a white panel holding a wrapped text,
 * the picture whose name DeviceConfigManger gives at construction, and an upload-log button that
 * is hidden. Texts are set apart from the layout in setUILanage, which runs once after init_ui has
 * made the widgets and again on every RefreshLanguageNotification. Each show centres the window on
 * the home window. The upload action asks for confirmation and hands the report to
 * sendFeedbackReportingOn, which shows the outcome on this window if it still exists.
 */
#include "shell/windows/TechnicalSupportWindow.h"

#include "device/DeviceConfigManger.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "shell/services/KXAlertViewManager.h"
#include "shell/services/ShellStrings.h"
#include "shell/services/WindowPlacement.h"
#include "shell/windows/WindowParts.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvel {

TechnicalSupportWindow::TechnicalSupportWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    init_ui();
    // Must follow init_ui, since it writes into the labels and button that init_ui creates.
    setUILanage();
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("RefreshLanguageNotification"), this,
                                                    [this](const Notification&) { setUILanage(); });
}

void TechnicalSupportWindow::init_ui() {
    setObjectName(QStringLiteral("TechnicalSupportWindow"));
    // Without this attribute a plain QWidget ignores the style sheet's background rule for its own
    // object name.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#TechnicalSupportWindow { background: #F3F3F3; }"
                       "#centerView { background: white; border-radius: 8px; }"
                       "QLabel { color: #333333; }"
                       "#upBtn { background: #FF8C00; color: white; }"));
    titlelab_ = makeWindowTitle(this);
    auto* centerView = makeWindowPanel(this, QStringLiteral("centerView"));
    contentLab_ = new QLabel(centerView);
    contentLab_->setWordWrap(true);
    wxImageView_ = new QLabel(centerView);
    wxImageView_->setAlignment(Qt::AlignCenter);
    upBtn_ = new QPushButton(centerView);
    upBtn_->setObjectName(QStringLiteral("upBtn"));
    upBtn_->hide();
    connect(upBtn_, &QPushButton::clicked, this, [this] { upLogAction(); });
    auto* inner = new QVBoxLayout(centerView);
    inner->addWidget(contentLab_);
    inner->addWidget(wxImageView_, 1);
    inner->addWidget(upBtn_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->addWidget(titlelab_);
    layout->addWidget(centerView, 1);
    resize(548, 462);

    // The picture of the model known now; it stays when another mouse is connected later.
    imageName_ = DeviceConfigManger::getAboutImageStr();
    const QString path = DeviceConfigManger::imagePath(imageName_);
    // An empty path leaves the label without a pixmap; otherwise the picture is fitted into 300 x
    // 300, so 600 x 400 becomes 300 x 200.
    if (!path.isEmpty()) {
        wxImageView_->setPixmap(
            QPixmap(path).scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void TechnicalSupportWindow::setUILanage() {
    setWindowTitle(shellText("技术支持"));
    titlelab_->setText(shellText("技术支持"));
    contentLab_->setText(
        shellText("如果在使用过程中遇到任何问题,都可以通过二维码咨询我们的客服,竭诚为您服务."));
    upBtn_->setText(shellText("上传日志"));
}

void TechnicalSupportWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs after the base handler on every show, so reopening the window places it again.
    centreOnHomeWindow(this);
}

void TechnicalSupportWindow::upLogAction() {
    QPointer<TechnicalSupportWindow> window(this);
    KXAlertViewManager::showDoubleBtnAlertViewWithTitle(
        shellText("确定要上传日志？"), QString(), shellText("确定"), shellText("取消"),
        [window](int response) {
            // Only kSecondButton sends; any other response is logged and dropped. The guarded
            // pointer lets the report go out even if the window closed meanwhile, just without a
            // message.
            if (response != KXAlertViewManager::kSecondButton) {
                KXLog("All Other return code %1", response);
                return;
            }
            sendFeedbackReportingOn(window, {}, true);
        },
        KXAlertViewManager::kFirstButton);  // "取消" sends nothing
}

}  // namespace sorvel
