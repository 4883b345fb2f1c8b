#pragma once

#include "platform/StandardOutput.h"

namespace sorvel {

// isatty() and dup2() on descriptors 1 and 2. The path is encoded as the file system expects
// (QFile::encodeName), so a home folder with non-ASCII characters works too.
class PosixStandardOutput : public StandardOutput {
  public:
    bool isTerminal() override;
    bool redirectTo(const QString& path) override;
};

}  // namespace sorvel
