#pragma once

#include "platform/FileChooser.h"

namespace sorvel {

// A Qt file dialog, application-modal, that picks one file, several files or one folder.
class QtFileChooser : public FileChooser {
  public:
    QStringList chooseFiles(bool multipleFiles, bool directories) override;
};

}  // namespace sorvel
