/*
 * Keeps one QPointer per secondary window. showWindow creates the window on first use and shows,
 * raises and activates it on each call, and the destructor deletes the windows still alive.
 */
#include "shell/windows/ShellSecondaryWindows.h"

#include "shell/windows/AppSettingWindow.h"
#include "shell/windows/FeedBackWindow.h"
#include "shell/windows/TechnicalSupportWindow.h"

namespace sorvel {

// data() is null for a window already destroyed, and deleting null does nothing.
ShellSecondaryWindows::~ShellSecondaryWindows() {
    delete settingWindow_.data();
    delete supportWindow_.data();
    delete feedWindow_.data();
}

// Feedback, and any value not matched above, maps to feedWindow_.
QPointer<QWidget>& ShellSecondaryWindows::slot(Kind kind) {
    switch (kind) {
        case Kind::Setting:
            return settingWindow_;
        case Kind::Support:
            return supportWindow_;
        case Kind::Feedback:
            break;
    }
    return feedWindow_;
}

QWidget* ShellSecondaryWindows::window(Kind kind) const {
    // slot() only finds the member; nothing is changed through it here.
    return const_cast<ShellSecondaryWindows*>(this)->slot(kind);
}

void ShellSecondaryWindows::showWindow(Kind kind) {
    QPointer<QWidget>& shown = slot(kind);
    // A QPointer becomes null when its window is deleted elsewhere, so that window is created
    // again.
    if (!shown) {
        if (kind == Kind::Setting) {
            // The windows have no parent; they are top-level, and this object's destructor deletes
            // them.
            shown = new AppSettingWindow;
        } else if (kind == Kind::Support) {
            shown = new TechnicalSupportWindow;
        } else {
            shown = new FeedBackWindow;
        }
    }
    shown->show();
    shown->raise();
    shown->activateWindow();
}

}  // namespace sorvel
