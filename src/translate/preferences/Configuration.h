#pragma once

#include "translate/languages/TranslateLanguage.h"

#include <QString>

namespace sorvel {

template <class T>
class SharedInstance;

// The translation panel's own preferences, each under its own user-defaults key: loaded once when the object
// is first used (a missing value or one of the wrong type reads as the default, which is written back) and
// written the moment it is set, so the panel comes back pinned or folded as the user left it.
class Configuration {
  public:
    static constexpr const char* kAutoCopyTranslateResultKey = "configuration_auto_copy_translate_result";
    static constexpr const char* kLaunchAtStartupKey = "configuration_launch_at_startup";
    static constexpr const char* kTranslateIdentifierKey = "configuration_translate_identifier";
    static constexpr const char* kFromKey = "configuration_from";
    static constexpr const char* kToKey = "configuration_to";
    static constexpr const char* kPinKey = "configuration_pin";
    static constexpr const char* kFoldKey = "configuration_fold";

    static Configuration& shared();

    bool autoCopyTranslateResult() const { return autoCopyTranslateResult_; }
    void setAutoCopyTranslateResult(bool on);
    // The engine choice; a null text when none is stored (setting one removes the key).
    QString translateIdentifier() const { return translateIdentifier_; }
    void setTranslateIdentifier(const QString& identifier);
    TranslateLanguageId from() const { return from_; }
    void setFrom(TranslateLanguageId language);
    TranslateLanguageId to() const { return to_; }
    void setTo(TranslateLanguageId language);
    bool isPin() const { return isPin_; }
    void setIsPin(bool pinned);
    bool isFold() const { return isFold_; }
    void setIsFold(bool folded);

    // The panel's own start-at-login switch, read from its key each time. It names no login item of this
    // program: the program's start-at-login is the shell's, whose autostart entry this never touches.
    bool launchAtStartup() const;
    void setLaunchAtStartup(bool on);
    void updateLoginItemWithLaunchAtStartup(bool on) const;

    bool automaticallyChecksForUpdates() const { return false; }
    void setAutomaticallyChecksForUpdates(bool) {}

  private:
    friend class SharedInstance<Configuration>;
    Configuration();
    void setup();

    bool autoCopyTranslateResult_ = false;
    QString translateIdentifier_;
    TranslateLanguageId from_ = kTranslateLanguageAuto;
    TranslateLanguageId to_ = kTranslateLanguageEnglish;
    bool isPin_ = false;
    bool isFold_ = false;
};

}  // namespace sorvel
