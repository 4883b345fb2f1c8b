#pragma once

#include <QString>

#include <sys/types.h>

#include <memory>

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

// Starts a private X server and makes it the display of this process's Qt application (created after this
// call): DISPLAY and the xcb platform, with a screen of the size given. Null, with the reason on standard
// error, when the server does not start.
std::unique_ptr<XvfbServer> startDisplayForThisProcess(int width = 1280, int height = 800);

}  // namespace sorvel::test
