#pragma once

#include <QString>

#include <functional>

namespace sorvel {

// The program's own file dialog: the user picks one file or one folder. Only a confirmed choice calls
// `picked`, with the absolute local path; a cancelled dialog calls nothing.
class OpenPanel {
  public:
    virtual ~OpenPanel() = default;
    virtual void chooseFileOrFolder(const QString& prompt,
                                    std::function<void(const QString& path)> picked) = 0;
};

}  // namespace sorvel
