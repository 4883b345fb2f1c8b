// A separate program for the settings tests: one run writes settings through the settings store, another
// run reads them back, so the test sees what a real second start of the program would see.
//
//   sorvel_settings_tool write '{"audioLanguage": "en-US", "transOpen": true, ...}'
//   sorvel_settings_tool read    -> {"values": {property: value}, "types": {user-defaults key: stored type}}
//
// The user defaults are the real JSON file below $XDG_CONFIG_HOME, as in the program.
#include "foundation/LanguageManger.h"
#include "platform/AppPaths.h"
#include "platform/JsonKeyValueStore.h"
#include "platform/Seam.h"
#include "platform/linux/LinuxSystemLocale.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaType>

#include <cstdio>
#include <functional>
#include <map>

using namespace sorvel;

namespace {

// One setting the tool can handle. key is its user-defaults key in the key-value store, write
// converts a JSON value and calls the setter, and read calls the getter and wraps the result as
// JSON.
struct Setting {
    const char* key;
    std::function<void(LanguageManger&, const QJsonValue&)> write;
    std::function<QJsonValue(const LanguageManger&)> read;
};

// Maps each property name used in the tool's JSON to its Setting. The three builders below differ
// only in how they convert between JSON and the type of the setter and getter.
std::map<QString, Setting> settings() {
    // Text settings pass the JSON value through toString, so a non-string value is written as an
    // empty string.
    auto text = [](const char* key, void (LanguageManger::*set)(const QString&),
                   QString (LanguageManger::*get)() const) {
        return Setting{key, [set](LanguageManger& s, const QJsonValue& v) { (s.*set)(v.toString()); },
                       [get](const LanguageManger& s) { return QJsonValue((s.*get)()); }};
    };
    // Flag settings use toBool, so any non-boolean JSON value is written as false.
    auto flag = [](const char* key, void (LanguageManger::*set)(bool), bool (LanguageManger::*get)() const) {
        return Setting{key, [set](LanguageManger& s, const QJsonValue& v) { (s.*set)(v.toBool()); },
                       [get](const LanguageManger& s) { return QJsonValue((s.*get)()); }};
    };
    // The getter's uint is widened to qint64 before it is wrapped as JSON, so values above the int
    // range keep their sign.
    auto index = [](const char* key, void (LanguageManger::*set)(uint), uint (LanguageManger::*get)() const) {
        return Setting{
            key, [set](LanguageManger& s, const QJsonValue& v) { (s.*set)(static_cast<uint>(v.toInt())); },
            [get](const LanguageManger& s) { return QJsonValue(static_cast<qint64>((s.*get)())); }};
    };
    using L = LanguageManger;
    return {
        {"uiLanguageIndex", index(L::kUiLanguageIndexKey, &L::setUiLanguageIndex, &L::uiLanguageIndex)},
        {"regionIndex", index(L::kRegionIndexKey, &L::setRegionIndex, &L::regionIndex)},
        {"audioLanguage", text(L::kAudioLanguageKey, &L::setAudioLanguage, &L::audioLanguage)},
        {"audioToLanguage", text(L::kAudioToLanguageKey, &L::setAudioToLanguage, &L::audioToLanguage)},
        {"tranFromLanguage", text(L::kTranFromLanguageKey, &L::setTranFromLanguage, &L::tranFromLanguage)},
        {"tranToLanguage", text(L::kTranToLanguageKey, &L::setTranToLanguage, &L::tranToLanguage)},
        {"orcFromLanguage", text(L::kOrcFromLanguageKey, &L::setOrcFromLanguage, &L::orcFromLanguage)},
        {"orcToLanguage", text(L::kOrcToLanguageKey, &L::setOrcToLanguage, &L::orcToLanguage)},
        {"searchEngine", text(L::kSearchEngineKey, &L::setSearchEngine, &L::searchEngine)},
        {"transOpen", flag(L::kTransOpenKey, &L::setTransOpen, &L::transOpen)},
        {"bootUpSwitch", flag(L::kBootUpSwitchKey, &L::setBootUpSwitch, &L::bootUpSwitch)},
        {"outMode", Setting{L::kOutModeKey, [](L& s, const QJsonValue& v) { s.setOutMode(v.toInt()); },
                            [](const L& s) { return QJsonValue(s.outMode()); }}},
        {"enablePtt", flag(L::kEnablePttKey, &L::setEnablePtt, &L::enablePtt)},
        {"enableOpenUrl", flag(L::kEnableOpenUrlKey, &L::setEnableOpenUrl, &L::enableOpenUrl)},
        {"dialogMode", flag(L::kDialogModeKey, &L::setDialogMode, &L::dialogMode)},
    };
}

// Prints the message on stderr; every failure exits with status 2.
int fail(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // The store makes its folder itself, and keeps the settings in memory when it cannot.
    Seam<KeyValueStore>::install(
        std::make_unique<JsonKeyValueStore>(AppPaths::configDir() + "/settings.json"));
    // Both seams are installed before the shared LanguageManger is first fetched on the next line.
    Seam<SystemLocale>::install(std::make_unique<LinuxSystemLocale>());
    LanguageManger& store = *LanguageManger::sharedLanguageManger();
    // With no argument the mode is empty, and the run ends with the usage message.
    const QString mode = argc > 1 ? QString::fromUtf8(argv[1]) : QString();

    // write without a JSON argument also falls through to the usage message.
    if (mode == "write" && argc > 2) {
        // An argument that is not a JSON object yields an empty object, so nothing is written and
        // the run still exits 0.
        const QJsonObject values = QJsonDocument::fromJson(argv[2]).object();
        const auto known = settings();
        for (auto it = values.begin(); it != values.end(); ++it) {
            auto found = known.find(it.key());
            // An unknown name ends the run at once, and settings before it in the object's key
            // order may already have been written.
            if (found == known.end()) {
                return fail("unknown setting");
            }
            found->second.write(store, it.value());
        }
        return 0;
    }
    if (mode == "read") {
        QJsonObject values;
        QJsonObject types;
        // Each setting is reported twice. Its value comes through the getter, and the type comes
        // from the metatype name of what the store holds under its key, or "absent" when nothing
        // is stored. This lets a test tell a default from a saved value.
        for (const auto& [name, setting] : settings()) {
            values.insert(name, setting.read(store));
            const QVariant stored = Seam<KeyValueStore>::get().value(setting.key);
            types.insert(setting.key,
                         stored.isValid() ? QString::fromLatin1(stored.metaType().name()) : "absent");
        }
        // The result is indented JSON on stdout, with exit status 0.
        const QByteArray out = QJsonDocument(QJsonObject{{"values", values}, {"types", types}}).toJson();
        std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
        return 0;
    }
    return fail("usage: sorvel_settings_tool write JSON | read");
}
