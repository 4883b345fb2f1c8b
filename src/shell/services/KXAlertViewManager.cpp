#include "shell/services/KXAlertViewManager.h"

#include "platform/MainThread.h"
#include "shell/services/AppDelegate.h"

#include <QMessageBox>
#include <QPushButton>

namespace sorvel {

void KXAlertViewManager::showDoubleBtnAlertViewWithTitle(const QString& title, const QString& msg,
                                                         const QString& leftBtnTitle,
                                                         const QString& rightBtnTitle,
                                                         Completion completionHandler) {
    runOnMainThread([=] {
        QWidget* home = AppDelegate::shared()->homeWc()->window();
        makeAlert(home, title, msg, leftBtnTitle, rightBtnTitle, completionHandler)->open();
    });
}

QMessageBox* KXAlertViewManager::makeAlert(QWidget* parent, const QString& title, const QString& msg,
                                           const QString& leftBtnTitle, const QString& rightBtnTitle,
                                           Completion completionHandler) {
    auto* alert = new QMessageBox(parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Information);
    alert->setWindowModality(Qt::WindowModal);
    alert->setText(title);
    alert->setInformativeText(msg);

    // The codes follow the order of adding: the first button added answers 1000, the second 1001.
    QList<QAbstractButton*> buttons;
    for (const QString& buttonTitle : {rightBtnTitle, leftBtnTitle}) {
        if (!buttonTitle.isEmpty()) {
            const auto role = buttons.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
            buttons << alert->addButton(buttonTitle, role);
        }
    }
    if (!buttons.isEmpty()) {
        alert->setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    }
    QObject::connect(alert, &QMessageBox::finished, alert, [alert, buttons, completionHandler](int) {
        const int index = static_cast<int>(buttons.indexOf(alert->clickedButton()));
        const int response = kFirstButton + qMax(0, index);
        if (completionHandler) {
            completionHandler(response);
        }
    });
    return alert;
}

void KXAlertViewManager::showSingleBtnAlertViewWithTitle(const QString& title, const QString& msg,
                                                         const QString& btnTitle,
                                                         Completion completionHandler) {
    showDoubleBtnAlertViewWithTitle(title, msg, btnTitle, QString(), std::move(completionHandler));
}

}  // namespace sorvel
