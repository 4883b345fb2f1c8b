#pragma once

#include <QHash>
#include <QString>

namespace sorvel {

// Interface texts in the language that the user chose.
//
// Every text the program shows is written in the code as its simplified-Chinese source text and passed
// through XRLLocalizedString::xrlAppLocalizedString("..."); that text is also the lookup key.
//
// Strings tables live in the resource folder, one folder per interface language, named by the "code" column
// of the interface-language table (LanguageManger::getUILanguageDicList):
//
//     resources/strings/zh-Hans/   resources/strings/zh-Hant/   resources/strings/en/
//     resources/strings/de/        resources/strings/ja/        resources/strings/ko/
//
// Each folder holds one file per area of the program (foundation.json, voice.json, shell.json, ...), each a
// flat JSON object from Chinese source text to its translation:
//
//     { "简体中文": "Simplified Chinese", "英语": "English" }
//
// All *.json files of a folder are merged. To add texts, add your own area file to all six folders with the
// same keys and a non-empty value in each (the zh-Hans file maps each key to itself); the foundation tests
// check that every key is in all six languages and that no two files give one key different values.
// A key missing from the chosen language's tables comes back unchanged, so the Chinese text is shown.
class XRLLocalizedString {
  public:
    // The key's translation in the interface language (LanguageManger::readUILanguageCode()), or the key.
    static QString xrlAppLocalizedString(const QString& key);
    // Row of the interface-language table for the system's first preferred language.
    static int xrlLocalizedInt();
    // The key's translation by the system's own language choice: its first preferred language's table, or
    // English when that language is none of English and Chinese.
    static QString xrlLocalizedString(const QString& key);

    // The merged table of one language folder (a code such as "en"); empty when the folder is missing.
    static QHash<QString, QString> tableForLanguage(const QString& code);
};

}  // namespace sorvel
