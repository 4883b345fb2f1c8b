#pragma once

#include <QString>

namespace sorvel {

// Start at login: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/sorvel.desktop, that starts this binary.
// It follows LanguageManger::bootUpSwitch at every launch and at every change of the switch.
class LoginItem {
  public:
    static QString autostartPath();

    // Applies the stored switch (setttingBootUpAction).
    static void setttingBootUpAction();
    // Writes the entry for `executable` (this binary when empty), or removes it; with the switch off nothing
    // is written. Failures are only logged; the switch keeps its value and the next launch tries again.
    static void selfStartUponStartup(bool enabled, const QString& executable = {});

    // The entry's text; the path is quoted and escaped as the desktop entry format asks.
    static QByteArray desktopEntryFor(const QString& executable);
};

}  // namespace sorvel
