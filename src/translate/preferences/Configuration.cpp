/*
 * Loads each panel preference from its own user-defaults key when the shared object is built, and
 * each setter writes its value to the store the moment it is set. setup passes every loaded value
 * through these setters, so loading also writes back either the value read or its default. The
 * start-at-login switch is not cached: its getter reads the key each time, and both the getter and
 * the setter log the value.
 */
#include "translate/preferences/Configuration.h"

#include "foundation/UserDefaultsHelpers.h"
#include "platform/Log.h"
#include "platform/SharedInstance.h"

namespace sorvel {

namespace {
bool readSwitch(const char* key) {
    return mm_read(key, false, DefaultsValueKind::Number).toBool();
}

// The default is wrapped in a QVariant of the same numeric kind, and the value read back is
// converted from an unsigned 64-bit number to a language id.
TranslateLanguageId readLanguage(const char* key, TranslateLanguageId defaultValue) {
    return mm_read(key, QVariant::fromValue(defaultValue), DefaultsValueKind::Number).toULongLong();
}
}  // namespace

Configuration& Configuration::shared() {
    return SharedInstance<Configuration>::get();
}

Configuration::Configuration() {
    setup();
}

void Configuration::setup() {
    setAutoCopyTranslateResult(readSwitch(kAutoCopyTranslateResultKey));
    // An empty QVariant default makes a missing identifier come back as a null QString, which the
    // setter then writes as an empty value.
    setTranslateIdentifier(mm_read(kTranslateIdentifierKey, QVariant(), DefaultsValueKind::Text).toString());
    setFrom(readLanguage(kFromKey, kTranslateLanguageAuto));
    setTo(readLanguage(kToKey, kTranslateLanguageEnglish));
    setIsPin(readSwitch(kPinKey));
    setIsFold(readSwitch(kFoldKey));
}

void Configuration::setAutoCopyTranslateResult(bool on) {
    autoCopyTranslateResult_ = on;
    mm_write(on, kAutoCopyTranslateResultKey);
}

void Configuration::setTranslateIdentifier(const QString& identifier) {
    translateIdentifier_ = identifier;
    // A null identifier writes an empty QVariant instead of an empty string, which keeps "none
    // stored" apart from an empty identifier.
    mm_write(identifier.isNull() ? QVariant() : QVariant(identifier), kTranslateIdentifierKey);
}

void Configuration::setFrom(TranslateLanguageId language) {
    from_ = language;
    mm_write(QVariant::fromValue(language), kFromKey);
}

void Configuration::setTo(TranslateLanguageId language) {
    to_ = language;
    mm_write(QVariant::fromValue(language), kToKey);
}

void Configuration::setIsPin(bool pinned) {
    isPin_ = pinned;
    mm_write(pinned, kPinKey);
}

void Configuration::setIsFold(bool folded) {
    isFold_ = folded;
    mm_write(folded, kFoldKey);
}

bool Configuration::launchAtStartup() const {
    const QVariant stored = mm_read(kLaunchAtStartupKey);
    // Only a stored bool that is true counts, so a stored number 1 or the text "true" reads as
    // off.
    const bool on = stored.typeId() == QMetaType::Bool && stored.toBool();  // anything else reads as NO
    // Even a read calls the login-item update, so every query logs the value.
    updateLoginItemWithLaunchAtStartup(on);
    return on;
}

void Configuration::setLaunchAtStartup(bool on) {
    mm_write(on, kLaunchAtStartupKey);
    updateLoginItemWithLaunchAtStartup(on);
}

void Configuration::updateLoginItemWithLaunchAtStartup(bool on) const {
    // The panel has no login helper of its own on this desktop; the program's autostart entry belongs to the
    // shell's start-at-login switch and is left alone.
    KXLog("翻译面板开机启动: %1", on ? "YES" : "NO");
}

}  // namespace sorvel
