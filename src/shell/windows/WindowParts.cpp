#include "shell/windows/WindowParts.h"

#include "foundation/KXHttpRequestManager.h"
#include "shell/services/ShellStrings.h"
#include "shell/services/WindowPlacement.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace sorvel {

QLabel* makeWindowTitle(QWidget* window) {
    auto* title = new QLabel(window);
    QFont font = title->font();
    font.setPixelSize(18);
    font.setBold(true);
    title->setFont(font);
    return title;
}

QWidget* makeWindowPanel(QWidget* parent, const QString& objectName) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(objectName);
    panel->setAttribute(Qt::WA_StyledBackground);
    return panel;
}

void sendFeedbackReportingOn(QWidget* window, const QVariantMap& parameters, bool attachLog) {
    QPointer<QWidget> target(window);
    KXHttpRequestManager::sharedKXHttpRequestManager()->httpSendFeedbackWithParameters(
        parameters,
        [target](const QJsonValue&) {
            if (target) {
                showWindowMessage(target, shellText("请求成功"), QString());
            }
        },
        [target](const NetError&) {
            if (target) {
                showWindowMessage(target, shellText("请求失败"), QString());
            }
        },
        attachLog);
}

}  // namespace sorvel
