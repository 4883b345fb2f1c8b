#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace sorvel {

// The program's own dialog in which the user names a file to write. Only a confirmed choice calls `picked`,
// with the absolute local path; a cancelled dialog calls nothing.
class SavePanel {
  public:
    virtual ~SavePanel() = default;

    // `suffixes` are the file types offered ("png", "jpg"); the first is the default one.
    virtual void chooseSavePath(const QStringList& suffixes,
                                std::function<void(const QString& path)> picked) = 0;
};

}  // namespace sorvel
