#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace sorvel {

// The program's own dialog in which the user names a file to write. Only a confirmed choice calls `picked`,
// with the absolute local path, which ends in one of the offered suffixes; when it names an existing file,
// the user has agreed to replace it. A cancelled dialog calls nothing.
class SavePanel {
  public:
    virtual ~SavePanel() = default;

    // `suffixes` are the file types offered ("png", "jpg"); the first is the default one.
    virtual void chooseSavePath(const QStringList& suffixes,
                                std::function<void(const QString& path)> picked) = 0;
};

}  // namespace sorvel
