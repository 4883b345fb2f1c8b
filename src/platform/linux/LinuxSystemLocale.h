#pragma once

#include "platform/SystemLocale.h"

namespace sorvel {

// Preferred languages from the locale environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). Linux locales name
// no script ("zh_CN"), so the script of Chinese is derived from the territory, as the desktop's own
// language settings would show it ("zh-Hans-CN", "zh-Hant-TW").
class LinuxSystemLocale : public SystemLocale {
  public:
    QStringList preferredLanguages() const override;

    // The locale that names the language of messages: the first of LC_ALL, LC_MESSAGES and LANG that is set
    // and not empty ("de_DE.UTF-8"), or empty when none is.
    static QString messagesLocaleName();
    // One locale name or tag as a tag with script where the language needs one; exposed for tests.
    static QString tagWithScript(const QString& localeName);
};

}  // namespace sorvel
