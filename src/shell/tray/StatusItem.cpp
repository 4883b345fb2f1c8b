/*
 * Builds the tray icon and its two-item menu once, in the constructor, and owns both. The menu is
 * declared first, so the icon, which uses it as its context menu, is destroyed before it.
 */
#include "shell/tray/StatusItem.h"

#include "foundation/XRLLocalizedString.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "shell/services/AppDelegate.h"

#include <QCursor>
#include <QIcon>

namespace sorvel {

StatusItem::StatusItem() : menu_(std::make_unique<QMenu>()), trayIcon_(std::make_unique<QSystemTrayIcon>()) {
    menu_->addAction(XRLLocalizedString::xrlAppLocalizedString("打开Sorvel"),
                     [] { AppDelegate::shared()->openApp(); });
    menu_->addAction(XRLLocalizedString::xrlAppLocalizedString("退出Sorvel"),
                     [] { AppDelegate::shared()->exitApp(); });

    trayIcon_->setIcon(QIcon(Resources::path("images/icon_status.png")));
    trayIcon_->setToolTip("Sorvel");
    trayIcon_->setContextMenu(menu_.get());
    // Using the menu as context ties the connection's life to the menu. A Trigger, a plain click,
    // pops the menu up at the cursor.
    QObject::connect(trayIcon_.get(), &QSystemTrayIcon::activated, menu_.get(),
                     [menu = menu_.get()](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger) {
                             menu->popup(QCursor::pos());
                         }
                     });
    // Only logs: the icon is still shown, and the program carries on without a tray.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        KXLog("the desktop has no system tray: Sorvel runs without its tray item");
    }
    trayIcon_->show();
}

StatusItem::~StatusItem() = default;

}  // namespace sorvel
