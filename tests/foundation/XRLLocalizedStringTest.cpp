/*
 * Tests the localized-text lookup: which interface row the system language maps to, which string
 * table a chosen row reads, how the area files of one language merge, and whether the shipped
 * tables are complete. The system language comes from a SystemLocale installed through Seam. That
 * is either a fake with a fixed tag list or the Linux backend, which reads the environment. The
 * interface row is set on the shared LanguageManger, and log output is caught with a test sink so
 * that the lines a lookup writes can be checked.
 */
#include "fakes/FakeSystemLocale.h"
#include "foundation/LanguageManger.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Seam.h"
#include "platform/linux/LinuxSystemLocale.h"
#include "support/ResourcesOverride.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>

using sorvel::LanguageManger;
using sorvel::Seam;
using sorvel::SystemLocale;
using sorvel::XRLLocalizedString;
using sorvel::test::FakeSystemLocale;
using sorvel::test::ResourcesOverride;

namespace {

// The six folders below strings/ that the completeness test walks, each of which must exist.
const QStringList kLanguageFolders{"zh-Hans", "zh-Hant", "en", "de", "ja", "ko"};

// Installs a fake that reports only this tag as the preferred language, replacing whatever
// SystemLocale was installed before.
void preferLanguage(const QString& tag) {
    Seam<SystemLocale>::install(std::make_unique<FakeSystemLocale>(QStringList{tag}));
}

}  // namespace

TEST(XRLLocalizedString, SystemLanguageGivesTheInterfaceRow) {
    const struct {
        const char* tag;
        int row;
    } cases[] = {
        {"zh-Hans-CN", 0}, {"zh-Hant-TW", 1}, {"en-GB", 2}, {"ja-JP", 4},
        {"de-DE", 2},      {"ko-KR", 2},      {"zh-HK", 2},  // no script part
        {"fr-FR", 2},  // no French row: English rather than the German row
        {"", 2},
    };
    // Rows as asserted here: simplified Chinese 0, traditional 1, English 2, Japanese 4. German,
    // Korean, zh-HK without a script part, French and an empty tag all get English row 2.
    for (const auto& c : cases) {
        preferLanguage(c.tag);
        EXPECT_EQ(XRLLocalizedString::xrlLocalizedInt(), c.row) << c.tag;
    }
    // An empty preferred list, not just an empty tag, also falls back to row 2.
    Seam<SystemLocale>::install(std::make_unique<FakeSystemLocale>(QStringList{}));
    EXPECT_EQ(XRLLocalizedString::xrlLocalizedInt(), 2);
}

TEST(XRLLocalizedString, LogsTheSystemLanguage) {
    QStringList lines;
    sorvel::log::setSinkForTesting([&](const QString& line) { lines << line; });
    preferLanguage("zh-Hans-CN");
    // The returned row is ignored; only the single log line that the call writes is checked.
    XRLLocalizedString::xrlLocalizedInt();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith("系统语言：zh-Hans-CN\n")) << qPrintable(lines.first());
}

TEST(XRLLocalizedString, TextsFollowTheChosenInterfaceLanguage) {
    LanguageManger& store = *LanguageManger::sharedLanguageManger();
    // Row 2 reads the English table and row 3 the German one. A key missing from the table comes
    // back unchanged, as the second lookup shows.
    store.setUiLanguageIndex(2);
    EXPECT_EQ(XRLLocalizedString::xrlAppLocalizedString("德语"), "German");
    EXPECT_EQ(XRLLocalizedString::xrlAppLocalizedString("没有这个词条"), "没有这个词条");
    store.setUiLanguageIndex(3);
    EXPECT_EQ(XRLLocalizedString::xrlAppLocalizedString("德语"), "Deutsch");
    store.setUiLanguageIndex(1);
    EXPECT_EQ(XRLLocalizedString::xrlAppLocalizedString("简体中文"), "簡體中文");
    // Row 0 gives back the key itself, because the keys are the Chinese texts.
    store.setUiLanguageIndex(0);
    EXPECT_EQ(XRLLocalizedString::xrlAppLocalizedString("韩语"), "韩语");
}

TEST(XRLLocalizedString, AreaFilesOfALanguageAreMergedAndBrokenOnesSkipped) {
    // The lookups below read what is written through this override: empty language lists, three
    // English area files and no German folder.
    ResourcesOverride resources;
    resources.write("language.json", R"({"uiLanguages": [], "asrLanguages": [], "transLanguage": [],
                                         "transFromLanguage": []})");
    resources.write("strings/en/a.json", R"({"确定": "OK"})");
    resources.write("strings/en/b.json", R"({"取消": "Cancel", "空": ""})");
    // broken.json stops mid-object and fails to parse. Its key 关闭 falls back to itself and its
    // file name is logged, while a.json and b.json still merge into one English table.
    resources.write("strings/en/broken.json", R"({"关闭": )");
    QStringList lines;
    sorvel::log::setSinkForTesting([&](const QString& line) { lines << line; });
    LanguageManger::sharedLanguageManger()->setUiLanguageIndex(2);
    EXPECT_EQ(XRLLocalizedString::xrlAppLocalizedString("确定"), "OK");
    EXPECT_EQ(XRLLocalizedString::xrlAppLocalizedString("取消"), "Cancel");
    EXPECT_EQ(XRLLocalizedString::xrlAppLocalizedString("空"), "空");  // an empty translation shows the key
    EXPECT_EQ(XRLLocalizedString::xrlAppLocalizedString("关闭"), "关闭");
    EXPECT_TRUE(lines.join("").contains("broken.json")) << qPrintable(lines.join(""));

    // A language without a folder shows the Chinese texts.
    LanguageManger::sharedLanguageManger()->setUiLanguageIndex(3);
    EXPECT_EQ(XRLLocalizedString::xrlAppLocalizedString("确定"), "确定");
    EXPECT_TRUE(lines.join("").contains("no interface texts in"));
}

TEST(XRLLocalizedString, SystemLanguageLookupUsesChineseOrEnglish) {
    const struct {
        const char* tag;
        const char* text;
    } cases[] = {{"zh-Hans-CN", "英语"}, {"zh-Hant-TW", "英語"}, {"en-US", "English"}, {"ja-JP", "English"}};
    for (const auto& c : cases) {
        preferLanguage(c.tag);
        EXPECT_EQ(XRLLocalizedString::xrlLocalizedString("英语"), QString::fromUtf8(c.text)) << c.tag;
    }
}

// The shipped tables: every key of any language is in all six with a text, every file parses, and no two area
// files of one language give a key different texts.
TEST(XRLLocalizedString, ShippedTablesAreCompleteInEveryLanguage) {
    // Reads the real resource folder rather than an override, so a shipped file that breaks the
    // rules below fails this test.
    const QString root = sorvel::Resources::dir() + "/strings";
    QSet<QString> allKeys;
    QMap<QString, QMap<QString, QString>> tables;  // language -> key -> text
    QSet<QString> areas;
    // First pass: parse every JSON file of each language, require non-blank string values, require
    // repeated keys across one language's area files to agree, and collect the union of all keys.
    for (const QString& language : kLanguageFolders) {
        const QDir dir(root + "/" + language);
        ASSERT_TRUE(dir.exists()) << qPrintable(dir.path());
        for (const QString& name : dir.entryList({"*.json"}, QDir::Files)) {
            areas.insert(name);
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
            ASSERT_EQ(error.error, QJsonParseError::NoError)
                << qPrintable(file.fileName()) << ": " << qPrintable(error.errorString());
            ASSERT_TRUE(document.isObject()) << qPrintable(file.fileName());
            const QJsonObject object = document.object();
            for (auto it = object.begin(); it != object.end(); ++it) {
                EXPECT_TRUE(it.value().isString() && !it.value().toString().trimmed().isEmpty())
                    << qPrintable(file.fileName()) << ": " << qPrintable(it.key());
                const QString text = it.value().toString();
                auto& table = tables[language];
                EXPECT_TRUE(!table.contains(it.key()) || table.value(it.key()) == text)
                    << qPrintable(language) << ": two texts for " << qPrintable(it.key());
                table.insert(it.key(), text);
                allKeys.insert(it.key());
            }
        }
    }
    // foundation.json must be among the area file names seen in any of the languages.
    EXPECT_TRUE(areas.contains("foundation.json"));
    // Second pass: each language must hold every key found in any language.
    for (const QString& language : kLanguageFolders) {
        for (const QString& key : std::as_const(allKeys)) {
            EXPECT_TRUE(tables[language].contains(key))
                << qPrintable(language) << " lacks " << qPrintable(key);
        }
    }
    // The title of each interface language must itself be a key of the tables.
    for (const QVariant& row : LanguageManger::getUILanguageDicList()) {
        EXPECT_TRUE(allKeys.contains(row.toMap().value("title").toString()));
    }
}

// A Linux locale names no script ("zh_CN"); the desktop backend derives it so simplified Chinese gets row 0.
TEST(XRLLocalizedString, LinuxChineseLocalesGetTheirChineseRows) {
    // LC_ALL and LANG are saved and restored, while LANGUAGE and LC_MESSAGES are blanked and left
    // that way. This lets the LANG set in each case decide what the Linux backend reports.
    const QByteArray savedLcAll = qgetenv("LC_ALL");
    const QByteArray savedLang = qgetenv("LANG");
    qputenv("LANGUAGE", "");
    qputenv("LC_ALL", "");
    qputenv("LC_MESSAGES", "");
    Seam<SystemLocale>::install(std::make_unique<sorvel::LinuxSystemLocale>());
    const struct {
        const char* lang;
        int row;
    } cases[] = {
        {"zh_CN.UTF-8", 0}, {"zh_SG.UTF-8", 0}, {"zh_TW.UTF-8", 1}, {"ja_JP.UTF-8", 4}, {"ko_KR.UTF-8", 2}};
    // zh_SG gets row 0 along with zh_CN, and Korean still gets English row 2.
    for (const auto& c : cases) {
        qputenv("LANG", c.lang);
        EXPECT_EQ(XRLLocalizedString::xrlLocalizedInt(), c.row) << c.lang;
    }
    qputenv("LC_ALL", savedLcAll);
    qputenv("LANG", savedLang);
}
