#pragma once

#include <QString>

namespace sorvel {

class OTAManagerTest;

// Why a firmware update failed.
struct OTAError {
    qint64 code = 0;
    QString message;
    // "Code: <code>, <message>"
    QString localizedDescription() const { return QStringLiteral("Code: %1, %2").arg(code).arg(message); }
};

// Receives the reports of a firmware update, all on the main thread.
class OTAManagerTestDelegate {
  public:
    virtual ~OTAManagerTestDelegate() = default;
    virtual void onOTAUpdateStart(OTAManagerTest* manager) = 0;
    virtual void onOTAUpdateStatusDidChange(OTAManagerTest* manager, float progress) = 0;
    virtual void onOTAUpdateStatusCompletion(OTAManagerTest* manager) = 0;
    virtual void onOTAUpdateStatusFailure(OTAManagerTest* manager, const OTAError& error) = 0;
};

}  // namespace sorvel
