#pragma once

#include <QJsonValue>
#include <QVariantList>

#include <functional>

namespace sorvel {

// The start-up requests of the language server and the text-recognition token. The two language
// configurations (Chinese and the web-page language) form a group: `groupEnded` runs exactly once, after both
// have answered or failed, never before this call has returned. Each of the two gives up after
// kConfigurationTimeoutMs, so that a language server that does not answer holds the links only that long.
// The token and the interface-language list are not waited for.
class LanguageBootstrap {
  public:
    static constexpr qint64 kConfigurationTimeoutMs = 5000;

    static void getLanguagConfig(std::function<void()> groupEnded);

    // The interface-language list of a reply's "datas": {"lang": languageCode, "langName": languageName, or
    // languageCn without it}. Entries that are no object, or have no code or no name, are left out.
    static QVariantList uiLanguageListFrom(const QJsonValue& datas);
};

}  // namespace sorvel
