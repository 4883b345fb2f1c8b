#pragma once

#include "foundation/LanguageModel.h"
#include "platform/NotificationCenter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace sorvel {

template <class T>
class SharedInstance;

// The older language store, read only by the Microsoft translation request: its own interface-language
// table, a catalogue of speech languages with each recogniser's code, a catalogue of translation languages
// with their Baidu codes, and a few persisted indexes into them. The indexes are loaded once, at creation;
// each setter writes its key and synchronises. An index outside its list reads as an empty entry.
class KXLanguageManager {
  public:
    static KXLanguageManager* sharedKXLanguageManager();
    ~KXLanguageManager();

    static constexpr const char* kUiLanguageIndexKey = "uiLanguageIndexKey";
    static constexpr const char* kAudioLanguageIndexKey = "audioLanguageIndexKey";
    static constexpr const char* kToLanguageIndexKey = "toLanguageIndexKey";
    static constexpr const char* kSearchEngineKey = "KX_Search_Engine_Key";
    static constexpr const char* kMKeyKey = "KX_MKey_Fuction_Key";
    static constexpr const char* kWordInputKey = "KX_Word_Input_Key";
    static constexpr const char* kCopyCmdIndexKey = "copyCmdIndexKey";
    // Posted when the interface language changes; the three language lists are rebuilt then.
    static constexpr const char* kLanguageChangeNotification = "HadMagnifierSwitchChangeNotifation";

    bool isInternational() const { return false; }
    int asrLanguageType() const { return 0; }

    quint64 uiLanguageIndex() const { return uiLanguageIndex_; }
    void setUiLanguageIndex(quint64 index);
    quint64 audioLanguageIndex() const { return audioLanguageIndex_; }
    void setAudioLanguageIndex(quint64 index);
    quint64 toLanguageIndex() const { return toLanguageIndex_; }
    void setToLanguageIndex(quint64 index);
    quint64 searchEngineTag() const { return searchEngineTag_; }
    void setSearchEngineTag(quint64 tag);
    quint64 mKeyIndex() const { return mKeyIndex_; }
    void setMKeyIndex(quint64 index);
    quint64 wordInputTag() const { return wordInputTag_; }
    void setWordInputTag(quint64 tag) { wordInputTag_ = tag; }  // kept for this run only
    quint64 copyCmdIndex() const { return copyCmdIndex_; }
    void setCopyCmdIndex(quint64 index);

    // The lists in the current interface language, rebuilt on each call.
    void initLanguageArray();
    QStringList uiLanguageArray();
    QStringList asrLanguageArray();
    QStringList toLanguageArray();
    // Fixed option lists, built on first request.
    QStringList mKeyArray();
    QStringList deviceTypeArray();
    QStringList searchEngineArray();

    // Nineteen {"title", "code"} rows.
    static QVariantList getUILanguageDicList();
    // The speech catalogue (38 rows) and the translation catalogue (20 rows), names in the interface
    // language.
    static QList<LanguageModel> audioAsrArray();
    static QList<LanguageModel> baiduTranslateArray();

    QString readUILanguageCode() const;
    QString readUILanguageName();
    QString readAudioLanguageName();
    QString readToLanguageName();
    // The code of the chosen speech row for the recogniser kind in use (the on-device one's, as the kind is
    // never set).
    QString readAudioLanguageCode() const;
    QString readToLanguageCode() const;

    // Writes the number under the key and synchronises.
    void userDefaultSave(const QString& key, quint64 value);

  private:
    friend class SharedInstance<KXLanguageManager>;
    KXLanguageManager();

    // Each rebuilds one list in the current interface language.
    void buildUiLanguageArray();
    void buildAsrLanguageArray();
    void buildToLanguageArray();

    quint64 uiLanguageIndex_ = 0;
    quint64 audioLanguageIndex_ = 0;
    quint64 toLanguageIndex_ = 2;
    quint64 searchEngineTag_ = 0;
    quint64 mKeyIndex_ = 0;
    quint64 wordInputTag_ = 0;
    quint64 copyCmdIndex_ = 0;

    QStringList uiLanguageArray_;
    QStringList asrLanguageArray_;
    QStringList toLanguageArray_;
    std::optional<QStringList> mKeyArray_;
    std::optional<QStringList> deviceTypeArray_;
    std::optional<QStringList> searchEngineArray_;
    NotificationCenter::Token languageObserver_ = 0;
};

}  // namespace sorvel
