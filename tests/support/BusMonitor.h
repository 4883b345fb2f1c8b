#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace sorvel::test {

// Watches, through dbus-monitor, the method calls that one connection sends on a bus: what a program asks of
// its peers, seen from outside the program.
class BusMonitor {
  public:
    // `sender` is the connection's unique name (QDBusConnection::baseService()).
    BusMonitor(const QString& busAddress, const QString& sender);
    ~BusMonitor();
    BusMonitor(const BusMonitor&) = delete;
    BusMonitor& operator=(const BusMonitor&) = delete;

    // True once the monitor sees the bus; false (with error()) when it did not come up.
    bool isWatching() const { return watching_; }
    QString error() const { return error_; }

    // "interface.member" of every call seen so far, oldest first.
    QStringList calls();
    // Waits until a call of `member` has been seen: every call the connection sent before it has been too.
    bool waitForCall(const QString& member, int timeoutMs = 5000);

  private:
    void readLines();

    QProcess process_;
    QStringList calls_;
    QByteArray partial_;
    bool watching_ = false;
    QString error_;
};

}  // namespace sorvel::test
