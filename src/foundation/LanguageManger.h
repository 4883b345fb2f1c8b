#pragma once

#include "foundation/AsrEngineType.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <mutex>
#include <optional>
#include <utility>

namespace sorvel {

template <class T>
class SharedInstance;

// The one settings store of the program. Persisted values are read from the user defaults
// (Seam<KeyValueStore>) once, when the store is created, and each setter writes its key and synchronises at
// once, also when the value is unchanged. Getters never read the user defaults again.
//
// Beside them it keeps values for the current run only (the text-recognition token, the two display-text
// dictionaries and the back end's interface-language list), serves the language lists of "language.json"
// (relabelled into the interface language once both dictionaries are known), name and code lookups over them,
// the fixed interface-language table, and the recogniser choice for the speech language.
class LanguageManger {
  public:
    static LanguageManger* sharedLanguageManger();

    // List kinds of getLanguageDicListWith() and the lookups.
    enum ListKind : int { UiLanguages = 1, AsrLanguages = 2, TransLanguage = 3, TransFromLanguage = 4 };

    // The user-defaults keys of the persisted settings.
    static constexpr const char* kUiLanguageIndexKey = "uiLanguageIndexKey";
    static constexpr const char* kRegionIndexKey = "regionIndexxKey";
    static constexpr const char* kAudioLanguageKey = "audioLanguageIndexKey";
    static constexpr const char* kAudioToLanguageKey = "audioToLanguageIndexKey";
    static constexpr const char* kTranFromLanguageKey = "tranFromLanguageIndexKey";
    static constexpr const char* kTranToLanguageKey = "tranToLanguageIndexKey";
    static constexpr const char* kOrcFromLanguageKey = "orcFromLanguageIndexKey";
    static constexpr const char* kOrcToLanguageKey = "orcToLanguageIndexKey";
    static constexpr const char* kSearchEngineKey = "searchEngineIndexKey";
    static constexpr const char* kTransOpenKey = "transOpenIndexKey";
    static constexpr const char* kBootUpSwitchKey = "bootUpSwitchIndexKey";
    static constexpr const char* kOutModeKey = "outModeIndexKey";
    static constexpr const char* kEnablePttKey = "enablePttIndexKey";
    static constexpr const char* kEnableOpenUrlKey = "enableOpenUrlIndexKey";
    static constexpr const char* kDialogModeKey = "dialogModeIndexKey";

    static constexpr const char* kDefaultSearchEngine = "https://www.baidu.com/s?wd=";
    static constexpr int kUiLanguageCount = 6;

    // Persisted settings. uiLanguageIndex, regionIndex and outMode are stored as unsigned numbers, the
    // switches as booleans, the rest as texts.
    uint uiLanguageIndex() const { return uiLanguageIndex_; }
    // A row outside the interface-language table (0 to 5) is refused and logged; the setting stays.
    void setUiLanguageIndex(uint index);
    uint regionIndex() const { return regionIndex_; }
    void setRegionIndex(uint index);
    QString audioLanguage() const { return audioLanguage_; }
    void setAudioLanguage(const QString& code);
    QString audioToLanguage() const { return audioToLanguage_; }
    void setAudioToLanguage(const QString& code);
    QString tranFromLanguage() const { return tranFromLanguage_; }
    void setTranFromLanguage(const QString& code);
    QString tranToLanguage() const { return tranToLanguage_; }
    void setTranToLanguage(const QString& code);
    QString orcFromLanguage() const { return orcFromLanguage_; }
    void setOrcFromLanguage(const QString& code);
    QString orcToLanguage() const { return orcToLanguage_; }
    void setOrcToLanguage(const QString& code);
    QString searchEngine() const { return searchEngine_; }
    void setSearchEngine(const QString& prefix);
    bool transOpen() const { return transOpen_; }
    void setTransOpen(bool on);
    bool bootUpSwitch() const { return bootUpSwitch_; }
    void setBootUpSwitch(bool on);
    int outMode() const { return outMode_; }
    void setOutMode(int mode);
    bool enablePtt() const { return enablePtt_; }
    void setEnablePtt(bool on);
    bool enableOpenUrl() const { return enableOpenUrl_; }
    void setEnableOpenUrl(bool on);
    bool dialogMode() const { return dialogMode_; }
    void setDialogMode(bool on);

    // Writes the value under the key and synchronises the user defaults.
    void userDefaultSave(const QString& key, const QVariant& value);

    // Values of the current run only; the setters just store.
    QString accessToken() const { return accessToken_; }
    void setAccessToken(const QString& token) { accessToken_ = token; }
    // Key -> display text in Chinese (the back end's configuration for "zh").
    QVariantMap chianLanguages() const { return chianLanguages_; }
    void setChianLanguages(const QVariantMap& names) { chianLanguages_ = names; }
    // The same keys -> display texts in the interface language.
    QVariantMap appLanguages() const { return appLanguages_; }
    void setAppLanguages(const QVariantMap& names) { appLanguages_ = names; }
    // The interface languages that the back end offers, each {"lang", "langName"}.
    QVariantList uiLanguageList() const { return uiLanguageList_; }
    void setUiLanguageList(const QVariantList& list) { uiLanguageList_ = list; }
    // The six titles of the interface-language table in the interface language, in row order; rebuilt and
    // kept on every call.
    QStringList uiLanguageArray();
    void setUiLanguageArray(const QStringList& titles) { uiLanguageArray_ = titles; }

    // "language.json": a map of the four list keys to arrays of {"text", "value"} maps. Empty (and logged)
    // when the file is missing or not a JSON object. The file is part of the installed program and cannot
    // change while it runs, so it is parsed once.
    QVariantMap getLocalLanguageData() const;
    // The list of a kind, relabelled into the interface language when both dictionaries are filled; the
    // file's list as it stands otherwise. A kind outside 1 to 4 gives an empty list.
    QVariantList getLanguageDicListWith(int kind) const;
    // The file's "asrLanguages" as it stands.
    QVariantList getAsrLanguageDicList() const;
    QStringList getLanguageNameList(int kind) const;
    // "text" of the item whose "value" is the code (the last one when several match); "" when none.
    QString getLanguageName(int kind, const QString& code) const;
    // "value" of the item whose "text" is the name (the last one when several match); "" when none.
    QString getLanguageValue(int kind, const QString& name) const;
    QString getAsrLanguageName() const;
    QString getAsrToLanguageName() const;
    // A Chinese display text in the interface language, or the text itself when the dictionaries lack it.
    QString getTransLanguage(const QString& chineseText) const;
    // The recogniser for audioLanguage, from its position in the file's own "asrLanguages" (0 when absent):
    // 0 to 22 AIUI, 23 to 25 streaming dictation, 26 and beyond the on-device recogniser.
    AsrEngineType getASRLanguageType() const;
    static AsrEngineType asrEngineTypeForPosition(int position);

    // The fixed interface-language table: six {"title", "code", "webCode"} maps, a new list on every call.
    static QVariantList getUILanguageDicList();
    // "code" (strings folder) and "webCode" (web pages, back-end requests) of row uiLanguageIndex.
    QString readUILanguageCode() const;
    QString readWebLanguageCode() const;

  private:
    friend class SharedInstance<LanguageManger>;
    LanguageManger();

    void load();
    static QVariantMap readLanguageFile(const QString& path);
    void saveUnsigned(const char* key, quint64 value);
    void saveBool(const char* key, bool value);

    uint uiLanguageIndex_ = 0;
    uint regionIndex_ = 0;
    QString audioLanguage_;
    QString audioToLanguage_;
    QString tranFromLanguage_;
    QString tranToLanguage_;
    QString orcFromLanguage_;
    QString orcToLanguage_;
    QString searchEngine_;
    bool transOpen_ = false;
    bool bootUpSwitch_ = true;
    int outMode_ = 0;
    bool enablePtt_ = true;
    bool enableOpenUrl_ = false;
    bool dialogMode_ = false;

    QString accessToken_;
    QVariantMap chianLanguages_;
    QVariantMap appLanguages_;
    QVariantList uiLanguageList_;
    QStringList uiLanguageArray_;

    // The parsed language file and the path it was read from.
    mutable std::mutex languageDataMutex_;
    mutable std::optional<std::pair<QString, QVariantMap>> languageData_;
};

}  // namespace sorvel
