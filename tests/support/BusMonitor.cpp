#include "support/BusMonitor.h"

#include <QTest>

namespace sorvel::test {

BusMonitor::BusMonitor(const QString& busAddress, const QString& sender) {
    // The profile format: one tab-separated line per message; a method call is
    // "mc <time> <serial> <sender> <destination> <path> <interface> <member>".
    process_.start("dbus-monitor", {"--address", busAddress, "--profile",
                                    QString("type='method_call',sender='%1'").arg(sender)});
    if (!process_.waitForStarted(5000)) {
        error_ = "cannot start dbus-monitor (is the dbus package installed?)";
        return;
    }
    // The bus takes the monitor's own name away when it becomes a monitor: from then on it sees everything.
    watching_ = QTest::qWaitFor(
        [&] {
            process_.waitForReadyRead(50);
            readLines();
            return watching_;
        },
        5000);
    if (!watching_) {
        error_ =
            "dbus-monitor did not become a monitor: " + QString::fromUtf8(process_.readAllStandardError());
    }
}

BusMonitor::~BusMonitor() {
    process_.terminate();
    process_.waitForFinished(3000);
}

void BusMonitor::readLines() {
    partial_ += process_.readAllStandardOutput();
    qsizetype end = 0;
    while ((end = partial_.indexOf('\n')) >= 0) {
        const QList<QByteArray> fields = partial_.left(end).split('\t');
        partial_.remove(0, end + 1);
        if (fields.value(0) == "sig" && fields.value(7) == "NameLost") {
            watching_ = true;
        } else if (fields.value(0) == "mc" && fields.size() >= 8) {
            calls_ << QString::fromUtf8(fields[6] + '.' + fields[7]);
        }
    }
}

QStringList BusMonitor::calls() {
    readLines();
    return calls_;
}

bool BusMonitor::waitForCall(const QString& member, int timeoutMs) {
    return QTest::qWaitFor(
        [&] {
            process_.waitForReadyRead(20);
            readLines();
            return std::any_of(calls_.cbegin(), calls_.cend(),
                               [&](const QString& call) { return call.endsWith('.' + member); });
        },
        timeoutMs);
}

}  // namespace sorvel::test
