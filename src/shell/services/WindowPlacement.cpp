#include "shell/services/WindowPlacement.h"

#include "foundation/XRLLocalizedString.h"
#include "shell/services/AppDelegate.h"
#include "shell/services/HomeWindowController.h"

#include <QMessageBox>
#include <QWidget>

namespace sorvel {

void centreOnHomeWindow(QWidget* window) {
    const QWidget* home = AppDelegate::shared()->homeWc()->window();
    if (home != nullptr && home->isVisible()) {
        window->move(home->geometry().center() - window->rect().center());
    }
}

void showWindowMessage(QWidget* parent, const QString& message, const QString& informativeText) {
    auto* alert = new QMessageBox(QMessageBox::Information, message, message, QMessageBox::NoButton, parent);
    alert->setInformativeText(informativeText);
    alert->addButton(XRLLocalizedString::xrlAppLocalizedString(QStringLiteral("知道了")),
                     QMessageBox::AcceptRole);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setObjectName(QStringLiteral("windowMessage"));
    alert->open();
}

}  // namespace sorvel
