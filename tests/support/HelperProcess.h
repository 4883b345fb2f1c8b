#pragma once

#include <QProcess>
#include <QStringList>
#include <QTest>

namespace sorvel::test {

// Another program run for one test, whose standard output is kept line by line. When it goes, its input is
// closed and it is given a moment to end before it is killed.
class HelperProcess {
  public:
    HelperProcess() {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
            while (process_.canReadLine())
                lines_ << QString::fromUtf8(process_.readLine()).chopped(1);
        });
    }
    ~HelperProcess() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(1000);
    }
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    void start(const QString& program, const QStringList& arguments = {}) {
        process_.start(program, arguments);
    }
    void write(const QString& text) { process_.write(text.toUtf8()); }

    // Waits (running our event loop) until the program has printed the line `line`.
    bool waitForLine(const QString& line, int ms = 10000) {
        return QTest::qWaitFor([&] { return lines_.contains(line); }, ms);
    }
    // The lines printed so far, oldest first.
    const QStringList& lines() const { return lines_; }
    void clearLines() { lines_.clear(); }

  private:
    QProcess process_;
    QStringList lines_;
};

}  // namespace sorvel::test
