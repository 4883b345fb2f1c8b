#pragma once

#include <QMenu>
#include <QSystemTrayIcon>

#include <memory>

namespace sorvel {

// The program's item in the desktop's system tray: tool tip "Sorvel", and a menu with "打开Sorvel" (brings
// the home window forward) and "退出Sorvel" (ends the program), in the interface language. A click on the
// item opens the same menu. Where the desktop has no tray the item stays hidden and the program works on.
class StatusItem {
  public:
    StatusItem();
    ~StatusItem();

    QSystemTrayIcon* trayIcon() const { return trayIcon_.get(); }
    QMenu* menu() const { return menu_.get(); }

  private:
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> trayIcon_;
};

}  // namespace sorvel
