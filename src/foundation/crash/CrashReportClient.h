#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QNetworkAccessManager;

namespace sorvel {

// Sends the crash reports that earlier runs left in the crash directory to the crash-report endpoint (the
// services.ini setting "crash_report/dsn", an http or https address) and removes each one the endpoint
// accepted. Without the setting nothing leaves the machine: one log line says so and the reports stay.
class CrashReportClient {
  public:
    static constexpr const char* kDsnKey = "crash_report/dsn";
    static constexpr qint64 kTimeoutMs = 30000;

    // Uploads every "*.log" report of `crashDirectory` one request each (POST, text/plain, the file name in
    // the "X-Crash-Report" header); `done` gets the names that were sent and removed.
    static void sendStoredReports(QNetworkAccessManager* manager, const QString& crashDirectory,
                                  std::function<void(const QStringList& sent)> done = {});
};

}  // namespace sorvel
