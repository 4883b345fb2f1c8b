/*
 * Runs a throwaway dbus-daemon whose address is read from its output, and gives the test a
 * uniquely named Qt connection to it. A dbusmock process can be started on that bus as its system
 * or session service, with both bus variables pointed at the private address; starting waits until
 * the mock owns its name. The destructor closes the connection, ends the mock and then the daemon.
 */
#include "support/PrivateDbus.h"

#include <QDBusConnectionInterface>
#include <QProcessEnvironment>
#include <QTest>
#include <QUuid>

namespace sorvel::test {

PrivateDbus::PrivateDbus() {
    daemon_.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    if (!daemon_.waitForStarted(5000)) {
        error_ = "cannot start dbus-daemon (is the dbus package installed?)";
        return;
    }
    // Waits until a whole line, the address printed on standard output, has arrived; each wait
    // gives up after 5 s.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    if (address_.isEmpty()) {
        error_ = "dbus-daemon printed no address";
        return;
    }
    // A unique name keeps this connection apart from any other PrivateDbus; connectToBus with the
    // same name hands back the same connection.
    connectionName_ = "sorvel-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

PrivateDbus::~PrivateDbus() {
    if (!connectionName_.isEmpty()) {
        QDBusConnection::disconnectFromBus(connectionName_);
    }
    stopMock();
    daemon_.terminate();
    daemon_.waitForFinished(3000);
}

QDBusConnection PrivateDbus::connection() const {
    return QDBusConnection::connectToBus(address_, connectionName_);
}

void PrivateDbus::stopMock() {
    if (mock_) {
        mock_->terminate();
        mock_->waitForFinished(3000);
        mock_.reset();
    }
}

bool PrivateDbus::startMock(const QString& templateName, const QString& serviceName) {
    return startMockAs("--system", templateName, serviceName);
}

bool PrivateDbus::startSessionMock(const QString& templateFile, const QString& serviceName) {
    return startMockAs("--session", QStringLiteral(SORVEL_TEST_SUPPORT_DIR "/dbusmock/") + templateFile,
                       serviceName);
}

bool PrivateDbus::startMockAs(const QString& busOption, const QString& templateName,
                              const QString& serviceName) {
    mock_ = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Setting both variables makes --system and --session land on this private bus alike.
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", address_);
    env.insert("DBUS_SESSION_BUS_ADDRESS", address_);
    mock_->setProcessEnvironment(env);
    mock_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The distribution's interpreter, which has python3-dbusmock; a PATH entry may name another one.
    mock_->start("/usr/bin/python3", {"-m", "dbusmock", busOption, "--template", templateName});
    if (!mock_->waitForStarted(5000)) {
        error_ = "cannot start python3 -m dbusmock";
        return false;
    }
    QDBusConnection bus = connection();
    // Polls for up to 15 s, also while the connection has no bus interface yet.
    const bool up = QTest::qWaitFor(
        [&] { return bus.interface() && bus.interface()->isServiceRegistered(serviceName).value(); }, 15000);
    if (!up) {
        error_ = "dbusmock did not take the name " + serviceName;
    }
    return up;
}

}  // namespace sorvel::test
