#pragma once

#include <QString>

namespace sorvel {

// The process's standard output and standard error (file descriptors 1 and 2).
class StandardOutput {
  public:
    virtual ~StandardOutput() = default;
    // Whether standard output is a terminal (the program was started from one).
    virtual bool isTerminal() = 0;
    // From now on both streams append to the file; false (and both left as they were) when it cannot be
    // opened.
    virtual bool redirectTo(const QString& path) = 0;
};

}  // namespace sorvel
