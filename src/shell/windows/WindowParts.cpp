/*
 * Builds the heading and panel widgets the secondary windows share, and sends feedback reports,
 * turning the back end's reply into a success or failure message on the requesting window.
 */
#include "shell/windows/WindowParts.h"

#include "foundation/KXHttpRequestManager.h"
#include "platform/Log.h"
#include "shell/services/ShellStrings.h"
#include "shell/services/WindowPlacement.h"

#include <QJsonObject>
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
    // Lets a style-sheet rule on the panel's object name paint its background, which a plain
    // QWidget skips otherwise.
    panel->setAttribute(Qt::WA_StyledBackground);
    return panel;
}

void sendFeedbackReportingOn(QWidget* window, const QVariantMap& parameters, bool attachLog) {
    // Guards against the window being destroyed before the asynchronous answer arrives; in that
    // case no message is shown.
    QPointer<QWidget> target(window);
    KXHttpRequestManager::sharedKXHttpRequestManager()->httpSendFeedbackWithParameters(
        parameters,
        [target](const QJsonValue& reply) {
            // The back end answers its own failures with a completed reply whose "resp_code" is not "0";
            // a reply without JSON or without a "resp_code" counts as received.
            const QJsonObject answer = reply.toObject();
            // Example: {"resp_code":"2"} is refused, while {"resp_code":0} as a number converts to
            // "0" and counts as success.
            const bool refused =
                answer.contains("resp_code") && answer.value("resp_code").toVariant().toString() != "0";
            if (refused) {
                KXLog("the back end refused the feedback: %1",
                      answer.value("resp_msg").toVariant().toString());
            }
            if (target) {
                showWindowMessage(target, shellText(refused ? "请求失败" : "请求成功"), QString());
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
