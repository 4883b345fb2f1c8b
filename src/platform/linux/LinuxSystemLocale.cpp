/*
 * Gathers locale names from LANGUAGE, then from the messages locale, and turns each into a tag.
 * The tags are returned without duplicates, C and POSIX locales are skipped, and "en-US" is the
 * fallback when nothing is left.
 */
#include "platform/linux/LinuxSystemLocale.h"

#include <QLocale>

namespace sorvel {

QString LinuxSystemLocale::tagWithScript(const QString& localeName) {
    QString name = localeName;
    name = name.section('.', 0, 0).section('@', 0, 0);  // drop ".UTF-8" and "@euro"
    name.replace('_', '-');
    const QLocale locale(name);
    if (locale.language() != QLocale::Chinese) {
        return name;
    }
    QString tag = QLocale::languageToCode(locale.language());
    QLocale::Script script = locale.script();
    // A Chinese name that QLocale resolves to no script counts as Simplified.
    if (script == QLocale::AnyScript) {
        script = QLocale::SimplifiedHanScript;
    }
    tag += "-" + QLocale::scriptToCode(script);
    // The territory is added only when the name had one: "zh_TW.UTF-8" becomes "zh-Hant-TW", while
    // a bare "zh" becomes "zh-Hans".
    if (locale.territory() != QLocale::AnyTerritory && name.count('-') > 0) {
        tag += "-" + QLocale::territoryToCode(locale.territory());
    }
    return tag;
}

QString LinuxSystemLocale::messagesLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) {
            return value;
        }
    }
    return {};
}

QStringList LinuxSystemLocale::preferredLanguages() const {
    QStringList names;
    // Example: LANGUAGE="de:en" and LANG="de_DE.UTF-8" give "de", "en", "de-DE".
    for (const QString& entry : qEnvironmentVariable("LANGUAGE").split(':', Qt::SkipEmptyParts)) {
        names << entry;
    }
    if (const QString messages = messagesLocaleName(); !messages.isEmpty()) {
        names << messages;
    }
    QStringList tags;
    for (const QString& name : std::as_const(names)) {
        if (name == "C" || name == "POSIX" || name.startsWith("C.")) {
            continue;
        }
        const QString tag = tagWithScript(name);
        if (!tags.contains(tag)) {
            tags << tag;
        }
    }
    if (tags.isEmpty()) {
        tags << "en-US";
    }
    return tags;
}

}  // namespace sorvel
