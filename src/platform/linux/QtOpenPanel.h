#pragma once

#include "platform/OpenPanel.h"

namespace sorvel {

// A Qt file dialog (not the desktop's portal, so the program itself sees what the user picked) in which one
// file or one folder can be chosen. It is window-modal on the program's first window when one is shown.
class QtOpenPanel : public OpenPanel {
  public:
    void chooseFileOrFolder(const QString& prompt, std::function<void(const QString& path)> picked) override;
};

}  // namespace sorvel
