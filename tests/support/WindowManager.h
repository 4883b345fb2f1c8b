#pragma once

#include <QProcess>
#include <QTest>

namespace sorvel::test {

// A window manager (openbox) on the test's X server, started for one test: it puts every top-level window
// that is mapped from then on into a frame of its own, a child of the root window, and raises a window when
// it is mapped or clicked. When it goes, it is asked to end, and the windows go back to the root.
class WindowManager {
  public:
    WindowManager() {
        process_.setStandardErrorFile(QProcess::nullDevice());
        // Openbox runs the start-up command once it manages the screen and the windows that were there.
        process_.start("openbox", {"--sm-disable", "--startup", "echo openbox-running"});
    }
    ~WindowManager() {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished(1000);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Waits until the manager has started; a window mapped before that may be left unmanaged.
    bool waitUntilRunning() {
        return QTest::qWaitFor(
                   [&] {
                       output_ += process_.readAllStandardOutput();
                       return output_.contains("openbox-running") || process_.state() == QProcess::NotRunning;
                   },
                   10000) &&
               process_.state() == QProcess::Running;
    }

  private:
    QProcess process_;
    QByteArray output_;
};

}  // namespace sorvel::test
