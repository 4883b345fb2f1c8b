#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>

namespace sorvel {

// One running program per user session. The first process holds a lock file and listens on a local socket in
// the user's runtime folder ($XDG_RUNTIME_DIR); a later process sends it a reopen request and ends.
class SingleInstance {
  public:
    SingleInstance();
    ~SingleInstance();

    // True: this process is the only one; `reopen` runs on the main thread at every later launch.
    // False: another process runs; it has been asked to reopen (when it answered within a few seconds).
    bool claim(std::function<void()> reopen);

    static QString socketPath();

  private:
    bool askRunningInstanceToReopen();

    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    std::function<void()> reopen_;
};

}  // namespace sorvel
