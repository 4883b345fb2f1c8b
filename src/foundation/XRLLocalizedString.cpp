/*
 * Looks up interface texts in per-language JSON tables. TableCache reads every *.json file of a
 * language folder once, merges them and keeps the result under the folder path. lookUp takes a
 * text from the cached table and falls back to the key. The public functions differ only in how
 * they choose the language code: either the interface language from LanguageManger or the system's
 * first preferred language.
 */
#include "foundation/XRLLocalizedString.h"

#include "foundation/LanguageManger.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Seam.h"
#include "platform/SystemLocale.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

namespace sorvel {
namespace {

using Table = QHash<QString, QString>;

// Merged tables by folder path, read once per run; callable from any thread.
class TableCache {
  public:
    static TableCache& instance() {
        static TableCache cache;
        return cache;
    }

    Table table(const QString& code) {
        const QString folder = Resources::dir() + "/strings/" + code;
        // The lock is held across readFolder, so callers racing on a new folder wait for it and
        // the folder is read once.
        QMutexLocker lock(&mutex_);
        auto found = tables_.constFind(folder);
        if (found != tables_.constEnd()) {
            // A copied QHash shares its data with the cached one, so returning by value is cheap.
            return found.value();
        }
        Table merged = readFolder(folder);
        tables_.insert(folder, merged);
        return merged;
    }

    void clear() {
        QMutexLocker lock(&mutex_);
        tables_.clear();
    }

  private:
    TableCache() {
        // Tests start each case from fresh files.
        ResetRegistry::add([] { TableCache::instance().clear(); });
    }

    static Table readFolder(const QString& folder) {
        Table merged;
        const QDir dir(folder);
        // Files come sorted by name. A key found in several files keeps the value from the last
        // file read, since insert replaces the earlier one.
        const QStringList files = dir.entryList({"*.json"}, QDir::Files, QDir::Name);
        if (!dir.exists() || files.isEmpty()) {
            KXLog("no interface texts in %1: texts are shown in Chinese", folder);
            return merged;
        }
        for (const QString& name : files) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                KXLog("cannot read the interface texts %1: %2", file.fileName(), file.errorString());
                continue;
            }
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
            if (error.error != QJsonParseError::NoError || !document.isObject()) {
                KXLog("the interface texts %1 are not a JSON object (%2); skipped", file.fileName(),
                      error.errorString());
                continue;
            }
            const QJsonObject object = document.object();
            for (auto it = object.begin(); it != object.end(); ++it) {
                // Values that are not strings, such as numbers or nested objects, are dropped
                // without a log.
                if (it.value().isString()) {
                    merged.insert(it.key(), it.value().toString());
                }
            }
        }
        return merged;
    }

    QMutex mutex_;
    QHash<QString, Table> tables_;
};

QString lookUp(const QString& code, const QString& key) {
    const QString value = TableCache::instance().table(code).value(key);
    // An empty translation also falls back to the key, so the Chinese source text is shown.
    return value.isEmpty() ? key : value;
}

QString firstPreferredLanguage() {
    const QStringList languages = Seam<SystemLocale>::get().preferredLanguages();
    // With no preferred languages, the null string matches no tag below, so both callers fall to
    // English.
    return languages.isEmpty() ? QString() : languages.first();
}

}  // namespace

QHash<QString, QString> XRLLocalizedString::tableForLanguage(const QString& code) {
    return TableCache::instance().table(code);
}

QString XRLLocalizedString::xrlAppLocalizedString(const QString& key) {
    return lookUp(LanguageManger::sharedLanguageManger()->readUILanguageCode(), key);
}

int XRLLocalizedString::xrlLocalizedInt() {
    const QString language = firstPreferredLanguage();
    KXLog("系统语言：%1", language);
    // Tested anywhere in the tag and in this order, so "zh-Hans-CN" never falls to "en" or "ja".
    if (language.contains(QLatin1String("zh-Hans"))) {
        return 0;
    }
    if (language.contains(QLatin1String("zh-Hant"))) {
        return 1;
    }
    // "en-GB" and "en-US" both give 2, and "ja-JP" gives 4.
    if (language.contains(QLatin1String("en"))) {
        return 2;
    }
    if (language.contains(QLatin1String("ja"))) {
        return 4;
    }
    // Every other system (German, Korean, French, ...) starts in English.
    return 2;
}

QString XRLLocalizedString::xrlLocalizedString(const QString& key) {
    const QString language = firstPreferredLanguage();
    if (language.contains(QLatin1String("zh-Hans"))) {
        return lookUp("zh-Hans", key);
    }
    if (language.contains(QLatin1String("zh-Hant"))) {
        return lookUp("zh-Hant", key);
    }
    // Only the two Chinese scripts have their own table here; every other tag, Japanese included,
    // reads the "en" table.
    return lookUp("en", key);
}

}  // namespace sorvel
