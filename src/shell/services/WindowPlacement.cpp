/*
 * Positions secondary windows over the home window and shows one-button message sheets through the
 * alert builder.
 */
#include "shell/services/WindowPlacement.h"

#include "foundation/XRLLocalizedString.h"
#include "shell/services/AppDelegate.h"
#include "shell/services/HomeWindowController.h"
#include "shell/services/KXAlertViewManager.h"

#include <QMessageBox>
#include <QWidget>

namespace sorvel {

void centreOnHomeWindow(QWidget* window) {
    const QWidget* home = AppDelegate::shared()->homeWc()->window();
    if (home != nullptr && home->isVisible()) {
        // rect() uses local coordinates, so its centre is half the window's size. A 400 by 300
        // window over a home window centred at (579, 419) moves to (380, 270).
        window->move(home->geometry().center() - window->rect().center());
    }
}

void showWindowMessage(QWidget* parent, const QString& message, const QString& informativeText) {
    QMessageBox* alert = KXAlertViewManager::makeAlert(
        parent, message, informativeText, XRLLocalizedString::xrlAppLocalizedString(QStringLiteral("知道了")),
        QString(), {});
    alert->setWindowTitle(message);
    alert->setObjectName(QStringLiteral("windowMessage"));
    alert->open();
}

}  // namespace sorvel
