#pragma once

#include <QStringList>

namespace sorvel {

// The file chooser that a web page asks for (an <input type="file">): the user picks files or a folder in the
// program's own dialog, run modally. An empty list means the user cancelled.
class FileChooser {
  public:
    virtual ~FileChooser() = default;
    virtual QStringList chooseFiles(bool multipleFiles, bool directories) = 0;
};

}  // namespace sorvel
