/*
 * Keeps the app's language choices: fixed tables of interface, speech and translation languages,
 * the index the user picked in each list, and localized name lists built from those tables. The
 * constructor reads every index from user defaults, and each setter writes its index back, so the
 * stored value and the member change together. Codes and names are looked up by position through
 * entryAt, so a table's order gives a stored index its meaning, and an index outside a list gives
 * an empty value. A language-change notification rebuilds the three localized arrays, and their
 * getters also rebuild them on every call.
 */
#include "foundation/KXLanguageManager.h"

#include "foundation/UserDefaultsHelpers.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/SharedInstance.h"

namespace sorvel {

namespace {
struct UiLanguage {
    const char* title;
    const char* code;
};
// 19 entries. The stored interface index counts into this order, so reordering or inserting
// entries changes what saved indexes mean.
constexpr UiLanguage kUiLanguages[] = {
    {"简体中文", "zh-Hans"}, {"繁体中文", "zh-Hant"}, {"英语", "en"},     {"法语", "fr"},
    {"日语", "ja"},          {"阿拉伯语", "ar"},      {"德语", "de"},     {"印度尼西亚语", "id"},
    {"意大利语", "it"},      {"韩语", "ko"},          {"波斯语", "fa"},   {"波兰语", "pl"},
    {"葡萄牙语", "pt"},      {"俄语", "ru"},          {"西班牙语", "es"}, {"泰语", "th"},
    {"土耳其语", "tr"},      {"乌克兰语", "uk"},      {"越南语", "vi"},
};

// Chinese dialects: spoken through AIUI only, written as simplified Chinese.
struct Dialect {
    const char* name;
    const char* aiui;
};
// 20 dialects, placed at positions 1 to 20 of audioAsrArray; each row gets its AIUI code and the
// zh-Hans system code.
constexpr Dialect kDialects[] = {
    {"闽南话", "minnanhua"},  {"四川话", "sichuanhua"}, {"上海话", "shanghaihua"}, {"河南话", "henanhua"},
    {"东北话", "dongbeihua"}, {"陕西话", "shanxihua"},  {"长沙话", "changshahua"}, {"山东话", "shandonghua"},
    {"合肥话", "hefeihua"},   {"武汉话", "wuhanhua"},   {"南昌话", "nanchanghua"}, {"天津话", "tianjinhua"},
    {"太原话", "taiyuanhua"}, {"南京话", "nanjinghua"}, {"贵州话", "guizhouhua"},  {"河北话", "hebeihua"},
    {"云南话", "yunnanhua"},  {"宁夏话", "ningxiahua"}, {"甘肃话", "gansuhua"},    {"客家话", "kejiahua"},
};

// Languages without an AIUI code: (name, on-device, dictation, Google speech).
struct SpokenLanguage {
    const char* name;
    const char* system;
    const char* ifly;
    const char* google;
};
// 16 entries, placed at positions 22 to 37 of audioAsrArray, after English at 21; 日语 is at 22 and
// 印地语 at 37.
constexpr SpokenLanguage kSpokenLanguages[] = {
    {"日语", "ja-JP", "ja", "ja-JP"},     {"韩语", "ko-KR", "ko", "ko-KR"},
    {"法语", "fr-FR", "fr", "fr-FR"},     {"西班牙语", "es", "es", "es-ES"},
    {"泰语", "th-TH", "th", "th-TH"},     {"越南语", "vi-VN", "vi", "vi-VN"},
    {"阿拉伯语", "ar", "ar", "ar-SA"},    {"俄语", "ru-RU", "ru", "ru-RU"},
    {"葡萄牙语", "pt-PT", "pt", "pt-PT"}, {"德语", "de-DE", "de", "de-DE"},
    {"意大利语", "it-IT", "it", "it-IT"}, {"菲律宾语", "tl-PH", "fil", "fil-PH"},
    {"希腊语", "el-GR", "el", "el-GR"},   {"荷兰语", "nl-NL", "nl", "nl-NL"},
    {"波兰语", "pl-PL", "pl", "pl-PL"},   {"印地语", "hi-IN", "hi", "hi-IN"},
};

struct TranslationLanguage {
    const char* name;
    const char* baidu;
};
// 20 entries; the default translation index 2 picks "英语" with the code "en".
constexpr TranslationLanguage kTranslationLanguages[] = {
    {"简体中文", "zh"},  {"繁体中文", "cht"}, {"英语", "en"},      {"粤语", "yue"},    {"日语", "jp"},
    {"韩语", "kor"},     {"法语", "fra"},     {"西班牙语", "spa"}, {"泰语", "th"},     {"越南语", "vie"},
    {"菲律宾语", "fil"}, {"阿拉伯语", "ara"}, {"俄语", "ru"},      {"葡萄牙语", "pt"}, {"德语", "de"},
    {"意大利语", "it"},  {"希腊语", "el"},    {"荷兰语", "nl"},    {"波兰语", "pl"},   {"印地语", "hi"},
};

QString localized(const char* text) {
    return XRLLocalizedString::xrlAppLocalizedString(QString::fromUtf8(text));
}

QStringList localizedList(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts) {
        list << localized(text);
    }
    return list;
}

// The stored index under the key, or the default when the key is absent.
quint64 storedIndex(const char* key, quint64 defaultValue) {
    // An absent key gives an invalid QVariant and therefore the default; a stored value that does
    // not convert gives 0 from toULongLong.
    const QVariant stored = mm_read(key);
    return stored.isValid() ? stored.toULongLong() : defaultValue;
}

// The entry at a stored index; empty for an index outside the list.
template <class List>
auto entryAt(const List& list, quint64 index) -> typename List::value_type {
    // In the 19-row interface list, index 18 is the last entry, and index 19 or above yields an
    // empty value. For LanguageModel rows, that empty value is a default-constructed model.
    return index < static_cast<quint64>(list.size()) ? list.at(static_cast<qsizetype>(index))
                                                     : typename List::value_type();
}
}  // namespace

KXLanguageManager* KXLanguageManager::sharedKXLanguageManager() {
    return &SharedInstance<KXLanguageManager>::get();
}

KXLanguageManager::KXLanguageManager() {
    // Defaults when nothing is stored: the interface index comes from xrlLocalizedInt, the speech
    // index is 0 (the simplified Chinese row), the translation index is 2 ("en"), and the other
    // settings are 0.
    uiLanguageIndex_ = storedIndex(kUiLanguageIndexKey, XRLLocalizedString::xrlLocalizedInt());
    audioLanguageIndex_ = storedIndex(kAudioLanguageIndexKey, 0);
    toLanguageIndex_ = storedIndex(kToLanguageIndexKey, 2);
    searchEngineTag_ = storedIndex(kSearchEngineKey, 0);
    mKeyIndex_ = storedIndex(kMKeyKey, 0);
    wordInputTag_ = storedIndex(kWordInputKey, 0);
    copyCmdIndex_ = storedIndex(kCopyCmdIndexKey, 0);
    // The observer captures this, so it has to be removed before the manager is gone, which the
    // destructor does.
    languageObserver_ = NotificationCenter::defaultCenter().addObserver(
        kLanguageChangeNotification, [this](const Notification&) { initLanguageArray(); });
}

KXLanguageManager::~KXLanguageManager() {
    // Removal is skipped when no NotificationCenter instance exists, so the destructor does not
    // reach for a center that has already been destroyed.
    if (SharedInstance<NotificationCenter>::exists()) {
        NotificationCenter::defaultCenter().removeObserver(languageObserver_);
    }
}

void KXLanguageManager::userDefaultSave(const QString& key, quint64 value) {
    // Each setter updates its member first and then persists through here, so the next
    // construction reads back the same value; no value is checked against a list's size.
    mm_write(QVariant::fromValue(value), key);
}

void KXLanguageManager::setUiLanguageIndex(quint64 index) {
    uiLanguageIndex_ = index;
    userDefaultSave(kUiLanguageIndexKey, index);
}

void KXLanguageManager::setAudioLanguageIndex(quint64 index) {
    audioLanguageIndex_ = index;
    userDefaultSave(kAudioLanguageIndexKey, index);
}

void KXLanguageManager::setToLanguageIndex(quint64 index) {
    toLanguageIndex_ = index;
    userDefaultSave(kToLanguageIndexKey, index);
}

void KXLanguageManager::setSearchEngineTag(quint64 tag) {
    searchEngineTag_ = tag;
    userDefaultSave(kSearchEngineKey, tag);
}

void KXLanguageManager::setMKeyIndex(quint64 index) {
    mKeyIndex_ = index;
    userDefaultSave(kMKeyKey, index);
}

void KXLanguageManager::setCopyCmdIndex(quint64 index) {
    copyCmdIndex_ = index;
    userDefaultSave(kCopyCmdIndexKey, index);
}

QVariantList KXLanguageManager::getUILanguageDicList() {
    QVariantList rows;
    for (const UiLanguage& language : kUiLanguages) {
        // The titles stay in their source text here, unlike uiLanguageArray, which localizes them;
        // readUILanguageCode uses only the code.
        rows.append(QVariantMap{{"title", QString::fromUtf8(language.title)}, {"code", language.code}});
    }
    return rows;
}

QList<LanguageModel> KXLanguageManager::audioAsrArray() {
    // Row order: simplified Chinese at 0, dialects at 1 to 20, English at 21 and spoken languages
    // at 22 to 37, for 38 rows in all; audioLanguageIndex_ counts into this order.
    QList<LanguageModel> rows{
        LanguageModel::initWithLanguage("简体中文", "zh-Hans", "main", "zh_cn", "cmn-Hans-CN")};
    for (const Dialect& dialect : kDialects) {
        rows.append(LanguageModel::initWithLanguage(QString::fromUtf8(dialect.name), "zh-Hans", dialect.aiui,
                                                    {}, {}));
    }
    rows.append(LanguageModel::initWithLanguage("英语", "en-US", "english", "en", "en-US"));
    for (const SpokenLanguage& language : kSpokenLanguages) {
        rows.append(LanguageModel::initWithLanguage(QString::fromUtf8(language.name), language.system, {},
                                                    language.ifly, language.google));
    }
    return rows;
}

QList<LanguageModel> KXLanguageManager::baiduTranslateArray() {
    QList<LanguageModel> rows;
    for (const TranslationLanguage& language : kTranslationLanguages) {
        rows.append(LanguageModel::initWithLanguageBaidu(QString::fromUtf8(language.name), language.baidu));
    }
    return rows;
}

void KXLanguageManager::initLanguageArray() {
    // Runs for each language-change notification. The cached mKey, device-type and search-engine
    // lists are not rebuilt here and keep the texts of their first build.
    buildUiLanguageArray();
    buildAsrLanguageArray();
    buildToLanguageArray();
}

void KXLanguageManager::buildUiLanguageArray() {
    uiLanguageArray_.clear();
    for (const UiLanguage& language : kUiLanguages) {
        uiLanguageArray_ << localized(language.title);
    }
}

void KXLanguageManager::buildAsrLanguageArray() {
    asrLanguageArray_.clear();
    for (const LanguageModel& row : audioAsrArray()) {
        asrLanguageArray_ << row.language;
    }
}

void KXLanguageManager::buildToLanguageArray() {
    toLanguageArray_.clear();
    for (const LanguageModel& row : baiduTranslateArray()) {
        toLanguageArray_ << row.language;
    }
}

// Each getter rebuilds its array before returning, so the result follows the current language even
// without a notification.
QStringList KXLanguageManager::uiLanguageArray() {
    buildUiLanguageArray();
    return uiLanguageArray_;
}

QStringList KXLanguageManager::asrLanguageArray() {
    buildAsrLanguageArray();
    return asrLanguageArray_;
}

QStringList KXLanguageManager::toLanguageArray() {
    buildToLanguageArray();
    return toLanguageArray_;
}

QStringList KXLanguageManager::mKeyArray() {
    // Built on the first call and kept in the optional for every later call.
    if (!mKeyArray_) {
        mKeyArray_ = localizedList({"回车", "回退", "DPI", "语音搜索", "语音打字"});
    }
    return *mKeyArray_;
}

QStringList KXLanguageManager::deviceTypeArray() {
    if (!deviceTypeArray_) {
        deviceTypeArray_ = localizedList({"鼠标", "激光笔"});
    }
    return *deviceTypeArray_;
}

QStringList KXLanguageManager::searchEngineArray() {
    if (!searchEngineArray_) {
        searchEngineArray_ = localizedList({"百度", "谷歌", "雅虎"});
    }
    return *searchEngineArray_;
}

QString KXLanguageManager::readUILanguageCode() const {
    return entryAt(getUILanguageDicList(), uiLanguageIndex_).toMap().value("code").toString();
}

QString KXLanguageManager::readUILanguageName() {
    return XRLLocalizedString::xrlAppLocalizedString(entryAt(uiLanguageArray(), uiLanguageIndex_));
}

QString KXLanguageManager::readAudioLanguageName() {
    return entryAt(asrLanguageArray(), audioLanguageIndex_);
}

QString KXLanguageManager::readToLanguageName() {
    return entryAt(toLanguageArray(), toLanguageIndex_);
}

QString KXLanguageManager::readAudioLanguageCode() const {
    const LanguageModel row = entryAt(audioAsrArray(), audioLanguageIndex_);
    // asrLanguageType chooses which code column is read: 4 and 5 read the AIUI code, 1 the ifly
    // code, 3 the Google code, and any other value the system code. An index out of range reads
    // from an empty model.
    switch (asrLanguageType()) {
        case 4:
        case 5:
            return row.aiui;
        case 1:
            return row.ifly;
        case 3:
            return row.google;
        default:
            return row.system;
    }
}

QString KXLanguageManager::readToLanguageCode() const {
    // With the default index 2 this returns "en"; an index past the 20 rows returns an empty code.
    return entryAt(baiduTranslateArray(), toLanguageIndex_).baidu;
}

}  // namespace sorvel
