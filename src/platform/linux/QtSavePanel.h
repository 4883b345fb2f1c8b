#pragma once

#include "platform/SavePanel.h"

namespace sorvel {

// A Qt save dialog (not the desktop's portal, so the program itself sees the chosen path) that may create
// folders and offers the given file types. A name without one of them gets the first, before the dialog asks
// whether an existing file of the final name may be replaced.
class QtSavePanel : public SavePanel {
  public:
    void chooseSavePath(const QStringList& suffixes,
                        std::function<void(const QString& path)> picked) override;
};

}  // namespace sorvel
