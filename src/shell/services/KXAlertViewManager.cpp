/*
 * Builds informational sheets on a parent window and turns the pressed button back into a number
 * for the completion. The show functions only move the work to the main thread and pick the home
 * window as parent.
 */
#include "shell/services/KXAlertViewManager.h"

#include "platform/MainThread.h"
#include "shell/services/AppDelegate.h"

#include <QMessageBox>
#include <QPushButton>

namespace sorvel {

void KXAlertViewManager::showDoubleBtnAlertViewWithTitle(const QString& title, const QString& msg,
                                                         const QString& leftBtnTitle,
                                                         const QString& rightBtnTitle,
                                                         Completion completionHandler, int cancelResponse) {
    // The arguments are captured by value, because the sheet is built later on the main thread.
    runOnMainThread([=] {
        QWidget* home = AppDelegate::shared()->homeWc()->window();
        makeAlert(home, title, msg, leftBtnTitle, rightBtnTitle, completionHandler, cancelResponse)->open();
    });
}

QMessageBox* KXAlertViewManager::makeAlert(QWidget* parent, const QString& title, const QString& msg,
                                           const QString& leftBtnTitle, const QString& rightBtnTitle,
                                           Completion completionHandler, int cancelResponse) {
    auto* alert = new QMessageBox(parent);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Information);
    // Window modality together with open() blocks only the parent window and returns at once, with
    // no nested event loop.
    alert->setWindowModality(Qt::WindowModal);
    alert->setText(title);
    alert->setInformativeText(msg);

    // The codes follow the order of adding: the first button added answers 1000, the second 1001.
    QList<QAbstractButton*> buttons;
    // The right title is added first, so with both titles set the right button answers 1000 and
    // the left 1001. With only the left title set, it is the sole button and answers 1000.
    for (const QString& buttonTitle : {rightBtnTitle, leftBtnTitle}) {
        if (!buttonTitle.isEmpty()) {
            buttons << alert->addButton(buttonTitle, QMessageBox::AcceptRole);
        }
    }
    QAbstractButton* cancel = nullptr;
    if (!buttons.isEmpty()) {
        alert->setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
        // cancelResponse selects a button by index. An index out of range, such as 1001 on a
        // one-button sheet, falls back to the last button.
        cancel = buttons.value(cancelResponse - kFirstButton, buttons.last());
        alert->setEscapeButton(cancel);
    }
    QObject::connect(alert, &QMessageBox::finished, alert, [alert, buttons, cancel, completionHandler](int) {
        // Closed through the window rather than a button: that answers as the cancelling button does.
        QAbstractButton* pressed = alert->clickedButton() != nullptr ? alert->clickedButton() : cancel;
        // With no buttons at all, indexOf gives -1, which is raised to 0, so the answer is 1000.
        const int response = kFirstButton + qMax(0, static_cast<int>(buttons.indexOf(pressed)));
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
