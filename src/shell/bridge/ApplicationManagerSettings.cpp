// The settings in the pages' vocabulary: the full object for a read, the known keys for a write.
#include "shell/bridge/ApplicationManager.h"

#include "device/MKeyManager.h"
#include "foundation/LanguageManger.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"

#include <QStringDecoder>
#include <QUrl>

namespace sorvel {

namespace {
// Addresses that the voice search and the M key open later: only web addresses are kept.
bool isWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

// Base64 read as the pages send it (characters outside the alphabet are skipped), then strict UTF-8.
std::optional<QString> decodeSearchPrefix(const QString& base64) {
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    // Stateless keeps nothing between calls, so a UTF-8 sequence cut off at the end of the bytes
    // counts as an error rather than being held back.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        // On any invalid sequence the caller keeps the old setting instead of storing replacement
        // characters.
        return std::nullopt;
    }
    return text;
}
}  // namespace

// Without parameters, the full settings object is returned. With them, the known keys are written
// and the answer is built from the request itself rather than read back, so it shows every key and
// value sent, including ones with no writer or ones a writer refused.
QJsonObject ApplicationManager::getDeviceSetting(const QString& request) {
    const BridgeParameters parameters = getParamsWithUrlString(request);
    if (parameters.isEmpty()) {
        return getDeviceCnfig();
    }
    saveLocalConfig(parameters);
    QJsonObject echoed;
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        echoed.insert(it.key(), it.value());
    }
    return echoed;
}

// Live values from LanguageManger and MKeyManager are mixed with fixed ones. "mKey_function" and
// "mKeyShort_function" both report the short-press function, and "mKey_searchEngine" is baidu's
// configured or default host.
QJsonObject ApplicationManager::getDeviceCnfig() {
    const LanguageManger* settings = LanguageManger::sharedLanguageManger();
    const MKeyManager* mKey = MKeyManager::sharedMKeyManager();
    return QJsonObject{
        {"asr_enablePtt", settings->enablePtt()},
        {"asr_enableWpgs", 0},
        {"asr_languageAndAccent", settings->audioLanguage()},
        {"asr_typingOutputMode", settings->outMode()},
        {"deviceName", "mouse"},
        {"entityType", "DataCore"},
        {"getword_enable", settings->transOpen()},
        {"getword_tranFromLanguage", settings->tranFromLanguage()},
        {"getword_tranToLanguage", settings->tranToLanguage()},
        {"isWin11", 0},
        // The pages' fixed product identifier (maker, product and USB ids), not a credential.
        {"key", "Tolvex-Varnel-51720-43976"},
        {"key_MidMouse_LongPress", 1},
        {"mKey_function", mKey->mKeyShort()},
        {"mKeyShort_function", mKey->mKeyShort()},
        {"mKeyLong_function", mKey->mKeyLong()},
        {"mKey_functionIndex", -1},
        {"mKey_functions", "7,8,16;11"},
        {"mKey_searchEngine", searchEngineHost("baidu")},
        {"mKey_shortcut_Str", ""},
        {"mKey_shortcut_key", 0},
        {"mKey_shortcut_modifiers", 0},
        {"mKey_url", mKey->openUrl()},
        {"record_enableMicTray", 1},
        {"search_engine", settings->searchEngine()},
        {"serialNumber", "sn"},
        {"shortcut_search", "F11"},
        {"shortcut_translation", "F12"},
        {"shortcut_typing", "F2"},
        {"slider_value", 0},
        {"snapshot_ocrLanguage", settings->orcFromLanguage()},
        {"snapshot_shortcut", "Ctrl+Q"},
        {"snapshot_tranFromLanguage", settings->orcFromLanguage()},
        {"snapshot_tranToLanguage", settings->orcToLanguage()},
        {"translation_dialogMode", settings->dialogMode()},
        {"translation_fontSize", 9},
        {"translation_fromLanguage", "auto"},
        {"translation_toLanguage", settings->audioToLanguage()},
    };
}

void ApplicationManager::storeSearchEngine(const QString& base64Prefix) {
    const std::optional<QString> prefix = decodeSearchPrefix(base64Prefix);
    if (!prefix || !isWebAddress(*prefix)) {
        KXLog("the search prefix is not a web address; the setting stays");
        return;
    }
    LanguageManger::sharedLanguageManger()->setSearchEngine(*prefix);
}

// Each known key present in the request runs its writer once with the raw value. Absent keys are
// untouched and unknown keys are ignored. Every writer takes all three objects, so one table type
// serves the language settings, the M key and the search-prefix check here.
void ApplicationManager::saveLocalConfig(const BridgeParameters& parameters) {
    LanguageManger* settings = LanguageManger::sharedLanguageManger();
    MKeyManager* mKey = MKeyManager::sharedMKeyManager();
    using Write = void (*)(LanguageManger&, MKeyManager&, ApplicationManager&, const QString& value);
    struct Key {
        // The exact, case-sensitive parameter key as the pages send it.
        const char* name;
        Write write;
    };
    // The order matters: "mKeyShort_function" comes after "mKey_function" and wins when both are sent.
    static const Key kKeys[] = {
        {"asr_typingOutputMode", [](LanguageManger& s, MKeyManager&, ApplicationManager&,
                                    const QString& v) { s.setOutMode(bridgeInteger(v)); }},
        {"asr_languageAndAccent", [](LanguageManger& s, MKeyManager&, ApplicationManager&,
                                     const QString& v) { s.setAudioLanguage(v); }},
        {"getword_tranToLanguage", [](LanguageManger& s, MKeyManager&, ApplicationManager&,
                                      const QString& v) { s.setTranToLanguage(v); }},
        {"snapshot_ocrLanguage", [](LanguageManger& s, MKeyManager&, ApplicationManager&,
                                    const QString& v) { s.setOrcFromLanguage(v); }},
        {"snapshot_tranToLanguage", [](LanguageManger& s, MKeyManager&, ApplicationManager&,
                                       const QString& v) { s.setOrcToLanguage(v); }},
        {"translation_toLanguage", [](LanguageManger& s, MKeyManager&, ApplicationManager&,
                                      const QString& v) { s.setAudioToLanguage(v); }},
        {"translation_dialogMode", [](LanguageManger& s, MKeyManager&, ApplicationManager&,
                                      const QString& v) { s.setDialogMode(bridgeBoolean(v)); }},
        {"asr_enablePtt", [](LanguageManger& s, MKeyManager&, ApplicationManager&,
                             const QString& v) { s.setEnablePtt(bridgeBoolean(v)); }},
        {"getword_enable",
         [](LanguageManger& s, MKeyManager&, ApplicationManager&, const QString& v) {
             s.setTransOpen(bridgeBoolean(v));
             // The setting is stored before the notification is posted, so its observers read the
             // new value.
             NotificationCenter::defaultCenter().post("WordEnableNotification");
         }},
        {"search_engine", [](LanguageManger&, MKeyManager&, ApplicationManager& m,
                             const QString& v) { m.storeSearchEngine(v); }},
        {"mKey_function", [](LanguageManger&, MKeyManager& k, ApplicationManager&,
                             const QString& v) { k.setMKeyShort(bridgeInteger(v)); }},
        {"mKey_url",
         [](LanguageManger&, MKeyManager& k, ApplicationManager&, const QString& v) {
             // The same web-address filter as the search prefix, but this value arrives as plain
             // text rather than Base64.
             if (isWebAddress(v)) {
                 k.setOpenUrl(v);
             } else {
                 KXLog("the M-key address is not a web address; the setting stays");
             }
         }},
        {"mKeyShort_function", [](LanguageManger&, MKeyManager& k, ApplicationManager&,
                                  const QString& v) { k.setMKeyShort(bridgeInteger(v)); }},
        {"mKeyLong_function", [](LanguageManger&, MKeyManager& k, ApplicationManager&,
                                 const QString& v) { k.setMKeyLong(bridgeInteger(v)); }},
    };
    for (const Key& key : kKeys) {
        // Values arrive as written. The writers take integer and boolean readings through
        // bridgeInteger and bridgeBoolean, so text such as "abc" becomes 0 or false rather than
        // being refused.
        const auto found = parameters.constFind(QString::fromLatin1(key.name));
        if (found != parameters.constEnd()) {
            key.write(*settings, *mKey, *this, found.value());
        }
    }
}

}  // namespace sorvel
