#pragma once

#include "platform/SystemAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariant>

#include <optional>

namespace sorvel {

// The desktop's appearance from the freedesktop settings portal ("org.freedesktop.appearance" "color-scheme":
// 1 prefers dark, 2 prefers light). Where the portal is missing or has no preference (0), the lightness of
// the application palette's window colour decides.
class PortalAppearance : public QObject, public SystemAppearance {
    Q_OBJECT
  public:
    explicit PortalAppearance(QDBusConnection bus = QDBusConnection::sessionBus());

    bool prefersDark() override;
    void startMonitoring(std::function<void()> changed) override;

    // The portal's color-scheme value, or nothing when the portal cannot be asked.
    std::optional<uint> readColorScheme() const;
    static bool paletteIsDark();

  public slots:
    // The portal's SettingChanged (namespace, key, value).
    void onSettingChanged(const QDBusMessage& signal);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QDBusConnection bus_;
    std::optional<uint> colorScheme_;
    bool read_ = false;
    std::function<void()> changed_;
};

}  // namespace sorvel
