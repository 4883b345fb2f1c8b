#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace sorvel::test {

// The longest time the event loop went without running a timer of 10 ms, from now until it is read: how long
// the program stood still while it waited for another one.
class EventLoopGaps {
  public:
    EventLoopGaps() {
        sinceLast_.start();
        QObject::connect(&tick_, &QTimer::timeout,
                         [this] { longestMs_ = qMax(longestMs_, sinceLast_.restart()); });
        tick_.start(10);
    }
    qint64 longestMs() const { return qMax(longestMs_, sinceLast_.elapsed()); }

  private:
    QTimer tick_;
    QElapsedTimer sinceLast_;
    qint64 longestMs_ = 0;
};

}  // namespace sorvel::test
