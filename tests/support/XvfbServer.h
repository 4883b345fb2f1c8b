#pragma once

#include <QString>

#include <sys/types.h>

namespace sorvel::test {

// A private X server for tests. Xvfb picks a free display itself (-displayfd), so parallel tests never
// collide over display numbers.
class XvfbServer {
  public:
    XvfbServer(int width = 1280, int height = 800);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool isRunning() const { return pid_ > 0 && !display_.isEmpty(); }
    QString display() const { return display_; }  // ":N"
    QString error() const { return error_; }

  private:
    pid_t pid_ = -1;
    QString display_;
    QString error_;
};

}  // namespace sorvel::test
