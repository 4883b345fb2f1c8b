/*
 * Keeps the interface, speech, translation and OCR language choices and a few switches. load reads
 * them from the user defaults once, at creation, and each setter writes its key back through
 * userDefaultSave, which synchronises after every write. The language lists come from the
 * language.json resource, which is parsed once per resource path and cached under a mutex.
 * getLanguageDicListWith relabels the file's Chinese names into the interface language when both
 * name dictionaries are filled. The interface-language table is fixed in code, and the stored
 * index selects its row for the interface and web codes. The speech engine kind follows from where
 * the chosen speech code sits in the file's list.
 */
#include "foundation/LanguageManger.h"

#include "foundation/UserDefaultsHelpers.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Seam.h"
#include "platform/SharedInstance.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace sorvel {
namespace {

constexpr const char* kLanguageFile = "language.json";

// title is the Chinese name, which uiLanguageArray passes through XRLLocalizedString for display;
// code and webCode are what readUILanguageCode and readWebLanguageCode return.
struct UiLanguageRow {
    const char* title;
    const char* code;
    const char* webCode;
};

// Row order is the stored uiLanguageIndex: never reorder.
constexpr UiLanguageRow kUiLanguageRows[LanguageManger::kUiLanguageCount] = {
    {"简体中文", "zh-Hans", "zh-Hans"},
    {"繁体中文", "zh-Hant", "cht"},
    {"英语", "en", "en"},
    {"德语", "de", "de"},
    {"日语", "ja", "jp"},
    {"韩语", "ko", "kor"},
};

// The three English variants keep their English names in every list.
bool isEnglishVariant(const QString& text) {
    // This is an exact, case-sensitive comparison with the file's names.
    return text == QLatin1String("Indian English") || text == QLatin1String("American English") ||
           text == QLatin1String("China English");
}

// Maps a list kind to its top-level key in language.json; an unknown kind gives an empty key.
QString listKey(int kind) {
    switch (kind) {
        case LanguageManger::UiLanguages:
            return QStringLiteral("uiLanguages");
        case LanguageManger::AsrLanguages:
            return QStringLiteral("asrLanguages");
        case LanguageManger::TransLanguage:
            return QStringLiteral("transLanguage");
        case LanguageManger::TransFromLanguage:
            return QStringLiteral("transFromLanguage");
        default:
            return {};
    }
}

// The first key of the Chinese dictionary whose name is the text; empty when none.
QString firstKeyNamed(const QVariantMap& chineseNames, const QString& text) {
    // QVariantMap iterates in key order, so "first" means the smallest key. With {"de": "德语",
    // "ge": "德语"}, a search for "德语" returns "de".
    for (auto it = chineseNames.begin(); it != chineseNames.end(); ++it) {
        if (it.value().toString() == text) {
            return it.key();
        }
    }
    return {};
}

// "field" of the last item whose "match" field equals the text.
QString lastMatch(const QVariantList& items, const QString& match, const QString& text,
                  const QString& field) {
    QString result;
    // The loop keeps scanning after a match, so among duplicates the last one wins; with no match
    // the result stays a null string.
    for (const QVariant& item : items) {
        const QVariantMap map = item.toMap();
        if (map.value(match).toString() == text) {
            result = map.value(field).toString();
        }
    }
    return result;
}

KeyValueStore& userDefaults() {
    return Seam<KeyValueStore>::get();
}

}  // namespace

LanguageManger* LanguageManger::sharedLanguageManger() {
    return &SharedInstance<LanguageManger>::get();
}

LanguageManger::LanguageManger() {
    // Settings are read only here; afterwards the getters return the memory copies, so store
    // entries written other than through the setters are not seen.
    load();
}

void LanguageManger::load() {
    const KeyValueStore& store = userDefaults();
    auto text = [](const char* key, const char* fallback) {
        return mm_readOr(QString::fromLatin1(key), QString::fromUtf8(fallback), DefaultsValueKind::Text)
            .toString();
    };
    auto flag = [](const char* key, bool fallback) {
        return mm_readOr(QString::fromLatin1(key), fallback, DefaultsValueKind::Number).toBool();
    };

    // The index is read raw rather than through mm_readOr, so a present but unusable value can be
    // logged before the fallback.
    const QVariant storedUiIndex = store.value(kUiLanguageIndexKey);
    bool validUiIndex = false;
    const qulonglong uiIndex = storedUiIndex.toULongLong(&validUiIndex);
    // Only 0 to 5 is kept. For example, a stored 7 and a stored "abc" both fall through to the
    // system's language.
    if (validUiIndex && uiIndex < kUiLanguageCount) {
        uiLanguageIndex_ = static_cast<uint>(uiIndex);
    } else {
        if (storedUiIndex.isValid()) {
            KXLog("stored interface language %1 is not a row of the table; using the system's language",
                  storedUiIndex.toString());
        }
        uiLanguageIndex_ = static_cast<uint>(XRLLocalizedString::xrlLocalizedInt());
    }
    const QVariant storedRegion = store.value(kRegionIndexKey);
    // The region index is not range-checked: any stored number is kept, and a non-number reads as
    // 0.
    regionIndex_ = storedRegion.isValid() ? static_cast<uint>(storedRegion.toULongLong()) : 0;
    // A missing key takes its default: "main" for the speech language, "auto" for the translation
    // and OCR sources, and "en" for their targets.
    audioLanguage_ = text(kAudioLanguageKey, "main");
    audioToLanguage_ = text(kAudioToLanguageKey, "en");
    tranFromLanguage_ = text(kTranFromLanguageKey, "auto");
    tranToLanguage_ = text(kTranToLanguageKey, "en");
    orcFromLanguage_ = text(kOrcFromLanguageKey, "auto");
    orcToLanguage_ = text(kOrcToLanguageKey, "en");
    searchEngine_ = text(kSearchEngineKey, kDefaultSearchEngine);
    transOpen_ = flag(kTransOpenKey, false);
    bootUpSwitch_ = flag(kBootUpSwitchKey, true);
    // For example, a mode of -1 is saved as 4294967295 and comes back as -1 through the qint32
    // cast.
    const QVariant storedOutMode = store.value(kOutModeKey);
    // Stored unsigned, read back as a 32-bit signed number.
    outMode_ = storedOutMode.isValid() ? static_cast<qint32>(storedOutMode.toULongLong()) : 0;
    enablePtt_ = flag(kEnablePttKey, true);
    enableOpenUrl_ = flag(kEnableOpenUrlKey, false);
    dialogMode_ = flag(kDialogModeKey, false);
}

void LanguageManger::userDefaultSave(const QString& key, const QVariant& value) {
    KeyValueStore& store = userDefaults();
    store.setValue(key, value);
    // The answer is about the store (its settings kept in memory only, or its last write failed), not about
    // this change, which a later write may still save: the line names no setting.
    if (!store.synchronize()) {
        KXLog("the settings could not be saved: they are kept in memory only, or their last write failed");
    }
}

// Numbers are stored as quint64 QVariants, matching the toULongLong that load uses to read them
// back.
void LanguageManger::saveUnsigned(const char* key, quint64 value) {
    userDefaultSave(QString::fromLatin1(key), QVariant::fromValue<quint64>(value));
}

void LanguageManger::saveBool(const char* key, bool value) {
    userDefaultSave(QString::fromLatin1(key), value);
}

void LanguageManger::setUiLanguageIndex(uint index) {
    // An index of 6 or more is refused and leaves both the memory copy and the store unchanged.
    if (index >= static_cast<uint>(kUiLanguageCount)) {
        KXLog("interface language %1 refused: the table has rows 0 to %2", index, kUiLanguageCount - 1);
        return;
    }
    uiLanguageIndex_ = index;
    saveUnsigned(kUiLanguageIndexKey, index);
}

void LanguageManger::setRegionIndex(uint index) {
    // Unlike the interface index, any region index is accepted and stored.
    regionIndex_ = index;
    saveUnsigned(kRegionIndexKey, index);
}

void LanguageManger::setAudioLanguage(const QString& code) {
    audioLanguage_ = code;
    userDefaultSave(kAudioLanguageKey, code);
}

void LanguageManger::setAudioToLanguage(const QString& code) {
    audioToLanguage_ = code;
    userDefaultSave(kAudioToLanguageKey, code);
}

void LanguageManger::setTranFromLanguage(const QString& code) {
    tranFromLanguage_ = code;
    userDefaultSave(kTranFromLanguageKey, code);
}

void LanguageManger::setTranToLanguage(const QString& code) {
    tranToLanguage_ = code;
    userDefaultSave(kTranToLanguageKey, code);
}

void LanguageManger::setOrcFromLanguage(const QString& code) {
    orcFromLanguage_ = code;
    userDefaultSave(kOrcFromLanguageKey, code);
}

void LanguageManger::setOrcToLanguage(const QString& code) {
    orcToLanguage_ = code;
    userDefaultSave(kOrcToLanguageKey, code);
}

void LanguageManger::setSearchEngine(const QString& prefix) {
    searchEngine_ = prefix;
    userDefaultSave(kSearchEngineKey, prefix);
}

void LanguageManger::setTransOpen(bool on) {
    transOpen_ = on;
    saveBool(kTransOpenKey, on);
}

void LanguageManger::setBootUpSwitch(bool on) {
    bootUpSwitch_ = on;
    saveBool(kBootUpSwitchKey, on);
}

void LanguageManger::setOutMode(int mode) {
    outMode_ = mode;
    // Unsigned on disk like the other numbers; loading takes the low 32 bits back as signed.
    saveUnsigned(kOutModeKey, static_cast<quint64>(static_cast<quint32>(mode)));
}

void LanguageManger::setEnablePtt(bool on) {
    enablePtt_ = on;
    saveBool(kEnablePttKey, on);
}

void LanguageManger::setEnableOpenUrl(bool on) {
    enableOpenUrl_ = on;
    saveBool(kEnableOpenUrlKey, on);
}

void LanguageManger::setDialogMode(bool on) {
    dialogMode_ = on;
    saveBool(kDialogModeKey, on);
}

QStringList LanguageManger::uiLanguageArray() {
    // The list is rebuilt on every call, so a new interface language shows at the next call;
    // uiLanguageArray_ keeps the last result.
    QStringList titles;
    for (const UiLanguageRow& row : kUiLanguageRows) {
        titles << XRLLocalizedString::xrlAppLocalizedString(QString::fromUtf8(row.title));
    }
    uiLanguageArray_ = titles;
    return titles;
}

QVariantMap LanguageManger::getLocalLanguageData() const {
    // The path is resolved on every call, so a changed resource location makes the cache reload.
    const QString path = Resources::path(kLanguageFile);
    std::lock_guard<std::mutex> lock(languageDataMutex_);
    // The cache is keyed by path. A failed read is cached as an empty map and is not retried until
    // the path changes.
    if (!languageData_ || languageData_->first != path) {
        languageData_ = std::make_pair(path, readLanguageFile(path));
    }
    return languageData_->second;
}

QVariantMap LanguageManger::readLanguageFile(const QString& path) {
    // An empty path is taken to mean the resource is missing.
    if (path.isEmpty()) {
        KXLog("the resource %1 is missing from %2: the language lists are empty", kLanguageFile,
              Resources::dir());
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        KXLog("cannot read %1: %2; the language lists are empty", path, file.errorString());
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A valid JSON array also fails this check: only a top-level object is used.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        KXLog("%1 is not a JSON object (%2); the language lists are empty", path, error.errorString());
        return {};
    }
    return document.object().toVariantMap();
}

QVariantList LanguageManger::getAsrLanguageDicList() const {
    // The list is returned as in the file, without relabelling, so positions follow the file's
    // order.
    return getLocalLanguageData().value(listKey(AsrLanguages)).toList();
}

QVariantList LanguageManger::getLanguageDicListWith(int kind) const {
    const QVariantList fileList = getLocalLanguageData().value(listKey(kind)).toList();
    // Relabel only with both dictionaries: with one of them missing the file's names are the best there is.
    if (appLanguages_.isEmpty() || chianLanguages_.isEmpty()) {
        return fileList;
    }
    // Only items whose Chinese name has a key in chianLanguages_, plus the three English variants,
    // are kept; an English variant whose name also has a key is appended twice.
    QVariantList relabelled;
    for (const QVariant& entry : fileList) {
        const QVariantMap item = entry.toMap();
        const QString text = item.value("text").toString();
        const QString value = item.value("value").toString();
        const QString key = firstKeyNamed(chianLanguages_, text);
        // For example, {"text": "德语", "value": "de"} with chianLanguages_ {"de": "德语"} and
        // appLanguages_ {"de": "German"} becomes {"text": "German", "value": "de"}.
        if (!key.isEmpty()) {
            // Without a name in the interface language the item keeps the file's name rather than none.
            const QString name = appLanguages_.value(key).toString();
            relabelled.append(QVariantMap{{"text", name.isEmpty() ? text : name}, {"value", value}});
        }
        if (isEnglishVariant(text)) {
            relabelled.append(item);
        }
    }
    return relabelled;
}

QStringList LanguageManger::getLanguageNameList(int kind) const {
    QStringList names;
    for (const QVariant& item : getLanguageDicListWith(kind)) {
        names << item.toMap().value("text").toString();
    }
    return names;
}

QString LanguageManger::getLanguageName(int kind, const QString& code) const {
    // Matching runs on the relabelled list, so the codes map to interface-language names; with no
    // match the result is empty.
    return lastMatch(getLanguageDicListWith(kind), "value", code, "text");
}

QString LanguageManger::getLanguageValue(int kind, const QString& name) const {
    // The name must be given as the relabelled list shows it, in the interface language; with
    // duplicates the last match wins.
    return lastMatch(getLanguageDicListWith(kind), "text", name, "value");
}

QString LanguageManger::getAsrLanguageName() const {
    return getLanguageName(AsrLanguages, audioLanguage_);
}

QString LanguageManger::getAsrToLanguageName() const {
    // The speech target is looked up in the translation list, not in the speech list.
    return getLanguageName(TransLanguage, audioToLanguage_);
}

QString LanguageManger::getTransLanguage(const QString& chineseText) const {
    // With no key, or no interface-language name for the key, the Chinese text is returned
    // unchanged.
    const QString key = firstKeyNamed(chianLanguages_, chineseText);
    if (key.isEmpty()) {
        return chineseText;
    }
    const QString name = appLanguages_.value(key).toString();
    return name.isEmpty() ? chineseText : name;
}

AsrEngineType LanguageManger::asrEngineTypeForPosition(int position) {
    // Positions 0 to 22 give AIUI, 23 to 25 give IFly, and 26 and above give System; negative
    // positions also give AIUI.
    if (position <= 22) {
        return AsrEngineTypeAIUI;
    }
    if (position <= 25) {
        return AsrEngineTypeIFly;
    }
    return AsrEngineTypeSystem;
}

AsrEngineType LanguageManger::getASRLanguageType() const {
    // The file's own order decides, so that a name the back end does not know cannot shift the positions.
    const QVariantList languages = getAsrLanguageDicList();
    // A code missing from the list leaves position 0 and so gives AIUI; with duplicates the first
    // match is used.
    int position = 0;
    for (int i = 0; i < languages.size(); ++i) {
        if (languages.at(i).toMap().value("value").toString() == audioLanguage_) {
            position = i;
            break;
        }
    }
    return asrEngineTypeForPosition(position);
}

QVariantList LanguageManger::getUILanguageDicList() {
    QVariantList rows;
    // Titles stay untranslated here, unlike in uiLanguageArray, and the row order is that of the
    // stored index.
    for (const UiLanguageRow& row : kUiLanguageRows) {
        rows.append(QVariantMap{{"title", QString::fromUtf8(row.title)},
                                {"code", QString::fromLatin1(row.code)},
                                {"webCode", QString::fromLatin1(row.webCode)}});
    }
    return rows;
}

QString LanguageManger::readUILanguageCode() const {
    // The table is indexed without a check; setUiLanguageIndex refuses any index at or beyond
    // kUiLanguageCount.
    return QString::fromLatin1(kUiLanguageRows[uiLanguageIndex_].code);
}

QString LanguageManger::readWebLanguageCode() const {
    return QString::fromLatin1(kUiLanguageRows[uiLanguageIndex_].webCode);
}

}  // namespace sorvel
