#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

#include <memory>

namespace sorvel::test {

// A private D-Bus daemon for one test, so that nothing of the machine's own buses is touched.
class PrivateDbus {
  public:
    PrivateDbus();
    ~PrivateDbus();
    PrivateDbus(const PrivateDbus&) = delete;
    PrivateDbus& operator=(const PrivateDbus&) = delete;

    bool isRunning() const { return !address_.isEmpty(); }
    QString address() const { return address_; }
    QString error() const { return error_; }
    // A connection of this test's process to the private bus.
    QDBusConnection connection() const;

    // Starts python3-dbusmock with a template (such as "bluez5") as the system service on this bus and waits
    // until it owns `serviceName`. False (with error()) when it does not come up.
    bool startMock(const QString& templateName, const QString& serviceName);
    // The same with a template of tests/support/dbusmock (a file name such as "appearance_portal.py") as a
    // session service on this bus.
    bool startSessionMock(const QString& templateFile, const QString& serviceName);
    // Ends the mock: its service leaves the bus.
    void stopMock();

  private:
    bool startMockAs(const QString& busOption, const QString& templateName, const QString& serviceName);

    QProcess daemon_;
    std::unique_ptr<QProcess> mock_;
    QString address_;
    QString connectionName_;
    QString error_;
};

}  // namespace sorvel::test
