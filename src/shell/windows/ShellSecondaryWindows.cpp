#include "shell/windows/ShellSecondaryWindows.h"

#include "shell/windows/AppSettingWindow.h"
#include "shell/windows/FeedBackWindow.h"
#include "shell/windows/TechnicalSupportWindow.h"

namespace sorvel {

ShellSecondaryWindows::~ShellSecondaryWindows() {
    delete settingWindow_.data();
    delete supportWindow_.data();
    delete feedWindow_.data();
}

QWidget* ShellSecondaryWindows::window(Kind kind) const {
    switch (kind) {
        case Kind::Setting:
            return settingWindow_;
        case Kind::Support:
            return supportWindow_;
        case Kind::Feedback:
            return feedWindow_;
    }
    return nullptr;
}

void ShellSecondaryWindows::showWindow(Kind kind) {
    QPointer<QWidget>& slot = kind == Kind::Setting   ? settingWindow_
                              : kind == Kind::Support ? supportWindow_
                                                      : feedWindow_;
    if (!slot) {
        if (kind == Kind::Setting) {
            slot = new AppSettingWindow;
        } else if (kind == Kind::Support) {
            slot = new TechnicalSupportWindow;
        } else {
            slot = new FeedBackWindow;
        }
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
}

}  // namespace sorvel
