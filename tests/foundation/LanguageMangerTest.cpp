/*
 * Tests LanguageManger, a settings singleton that reads its stored values once when created and
 * writes and synchronises the key-value store on every setter. It builds its language lists from a
 * language.json resource, relabelled when both name dictionaries are set. The tests swap in a
 * memory store, a fake system locale or a language file of their own, and restartProgram gives a
 * store that reads its values again. The tests cover defaults, types, write failures, the
 * interface-language table, the recogniser chosen by list position, broken files, and a second
 * process reading the saved settings.
 */
#include "fakes/FakeSystemLocale.h"
#include "fakes/MemoryKeyValueStore.h"
#include "foundation/LanguageManger.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "support/ResourcesOverride.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using sorvel::KeyValueStore;
using sorvel::LanguageManger;
using sorvel::Seam;
using sorvel::SystemLocale;
using sorvel::test::FakeSystemLocale;
using sorvel::test::MemoryKeyValueStore;
using sorvel::test::ResourcesOverride;
using sorvel::test::TestEnvironment;

namespace {

LanguageManger& store() {
    return *LanguageManger::sharedLanguageManger();
}

// This must run before store() in a test, because values are read once when the store is created.
// The returned reference lets the test inspect values, write counts and synchronisations.
MemoryKeyValueStore& useMemoryDefaults() {
    return Seam<KeyValueStore>::install(std::make_unique<MemoryKeyValueStore>());
}

// A language file of our own: each list is given as "text=value" pairs.
QByteArray languageFile(const QStringList& asr, const QStringList& trans = {}) {
    auto items = [](const QStringList& pairs) {
        QJsonArray array;
        for (const QString& pair : pairs) {
            // section('=', 0, 0) takes the text before the first '=' and section('=', 1) takes
            // everything after it, so a value may itself contain '='.
            array.append(QJsonObject{{"text", pair.section('=', 0, 0)}, {"value", pair.section('=', 1)}});
        }
        return array;
    };
    // Every file has the same single interface language and the "auto" source entry, so tests vary
    // only the speech and translation lists.
    const QJsonObject root{{"uiLanguages", items({"简体中文=zh-Hans"})},
                           {"asrLanguages", items(asr)},
                           {"transLanguage", items(trans)},
                           {"transFromLanguage", items({"自动检测=auto"})}};
    return QJsonDocument(root).toJson();
}

// A Chinese name and an English name are linked by sharing the same key across the two
// dictionaries, whatever the key is.
QVariantMap names(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    QVariantMap map;
    for (const auto& [key, name] : pairs) {
        map.insert(QString::fromUtf8(key), QString::fromUtf8(name));
    }
    return map;
}

// Turns items back into "text=value" so that they compare directly with what languageFile was
// given.
QStringList texts(const QVariantList& items) {
    QStringList result;
    for (const QVariant& item : items) {
        result << item.toMap().value("text").toString() + "=" + item.toMap().value("value").toString();
    }
    return result;
}

}  // namespace

// With an empty store, every default lives only in memory: the interface row 2 comes from the
// en-US test locale, and no value is written or synchronised.
TEST(LanguageManger, FirstStartTakesTheDefaultsAndWritesNothing) {
    MemoryKeyValueStore& defaults = useMemoryDefaults();
    LanguageManger& s = store();
    EXPECT_EQ(s.uiLanguageIndex(), 2u);  // the test locale is en-US
    EXPECT_EQ(s.regionIndex(), 0u);
    EXPECT_EQ(s.audioLanguage(), "main");
    EXPECT_EQ(s.audioToLanguage(), "en");
    EXPECT_EQ(s.tranFromLanguage(), "auto");
    EXPECT_EQ(s.tranToLanguage(), "en");
    EXPECT_EQ(s.orcFromLanguage(), "auto");
    EXPECT_EQ(s.orcToLanguage(), "en");
    EXPECT_TRUE(s.searchEngine().startsWith("https://"));
    EXPECT_TRUE(s.searchEngine().endsWith("/s?wd="));
    EXPECT_FALSE(s.transOpen());
    EXPECT_TRUE(s.bootUpSwitch());
    EXPECT_EQ(s.outMode(), 0);
    EXPECT_TRUE(s.enablePtt());
    EXPECT_FALSE(s.enableOpenUrl());
    EXPECT_FALSE(s.dialogMode());
    EXPECT_TRUE(s.accessToken().isEmpty());
    EXPECT_TRUE(s.chianLanguages().isEmpty());
    EXPECT_TRUE(s.appLanguages().isEmpty());
    EXPECT_TRUE(s.uiLanguageList().isEmpty());
    EXPECT_TRUE(defaults.values().isEmpty());
    EXPECT_EQ(defaults.synchronizations(), 0);
}

// A German locale gets row 2, English, rather than row 3, German. Chinese locales map by script:
// Hans to row 0 and Hant to row 1.
TEST(LanguageManger, DefaultInterfaceLanguageFollowsTheSystem) {
    const struct {
        const char* tag;
        uint row;
    } cases[] = {{"zh-Hans-CN", 0}, {"zh-Hant-TW", 1}, {"ja-JP", 4}, {"de-DE", 2}};
    for (const auto& c : cases) {
        // The restart comes before the locale is installed, so the new store reads this case's
        // locale when it is created.
        TestEnvironment::restartProgram();  // a fresh store over the same, empty defaults
        Seam<SystemLocale>::install(std::make_unique<FakeSystemLocale>(QStringList{c.tag}));
        EXPECT_EQ(store().uiLanguageIndex(), c.row) << c.tag;
    }
}

// Each setter writes only its own key, once, and synchronises once, so 15 setters give 15 values
// and 15 synchronisations. Indexes and outMode are stored as ULongLong, codes and the search
// engine as QString, and switches as Bool.
TEST(LanguageManger, EverySetWritesItsKeyWithItsTypeAndSynchronises) {
    MemoryKeyValueStore& defaults = useMemoryDefaults();
    LanguageManger& s = store();
    s.setUiLanguageIndex(5);
    s.setRegionIndex(1);
    s.setAudioLanguage("en-US");
    s.setAudioToLanguage("jp");
    s.setTranFromLanguage("zh");
    s.setTranToLanguage("kor");
    s.setOrcFromLanguage("en");
    s.setOrcToLanguage("de");
    s.setSearchEngine("https://example.org/?q=");
    s.setTransOpen(true);
    s.setBootUpSwitch(false);
    s.setOutMode(2);
    s.setEnablePtt(false);
    s.setEnableOpenUrl(true);
    s.setDialogMode(true);

    const struct {
        const char* key;
        QMetaType::Type type;
        QVariant value;
    } expected[] = {
        {"uiLanguageIndexKey", QMetaType::ULongLong, 5},
        {"regionIndexxKey", QMetaType::ULongLong, 1},
        {"audioLanguageIndexKey", QMetaType::QString, "en-US"},
        {"audioToLanguageIndexKey", QMetaType::QString, "jp"},
        {"tranFromLanguageIndexKey", QMetaType::QString, "zh"},
        {"tranToLanguageIndexKey", QMetaType::QString, "kor"},
        {"orcFromLanguageIndexKey", QMetaType::QString, "en"},
        {"orcToLanguageIndexKey", QMetaType::QString, "de"},
        {"searchEngineIndexKey", QMetaType::QString, "https://example.org/?q="},
        {"transOpenIndexKey", QMetaType::Bool, true},
        {"bootUpSwitchIndexKey", QMetaType::Bool, false},
        {"outModeIndexKey", QMetaType::ULongLong, 2},
        {"enablePttIndexKey", QMetaType::Bool, false},
        {"enableOpenUrlIndexKey", QMetaType::Bool, true},
        {"dialogModeIndexKey", QMetaType::Bool, true},
    };
    EXPECT_EQ(defaults.values().size(), 15);
    for (const auto& e : expected) {
        const QVariant stored = defaults.value(e.key);
        EXPECT_EQ(stored.typeId(), e.type) << e.key;
        EXPECT_EQ(stored.toString(), e.value.toString()) << e.key;
        EXPECT_EQ(defaults.writes(e.key), 1) << e.key;
    }
    EXPECT_EQ(defaults.synchronizations(), 15);

    // Setting the value it already has still writes and synchronises.
    s.setTransOpen(true);
    s.setAudioLanguage("en-US");
    s.setOutMode(2);
    EXPECT_EQ(defaults.writes("transOpenIndexKey"), 2);
    EXPECT_EQ(defaults.writes("audioLanguageIndexKey"), 2);
    EXPECT_EQ(defaults.writes("outModeIndexKey"), 2);
    EXPECT_EQ(defaults.synchronizations(), 18);
}

// The settings store answers for its last write, which a change made afterwards was not part of: a setting
// that a later write saves is never reported as not saved.
TEST(LanguageManger, ASettingThatIsSavedIsNotReportedAsNotSaved) {
    QStringList lines;
    sorvel::log::setSinkForTesting([&lines](const QString& line) { lines << line; });
    // No memory store is installed here, so writes go to the real settings file in the test's
    // config folder.
    const QString path = TestEnvironment::configDir() + "/settings.json";
    store().setOutMode(1);
    // The wait gives the preceding write time to finish before the file is replaced.
    QTest::qWait(20);
    // A folder in the file's place makes the next write fail.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path));
    store().setTransOpen(true);
    QTest::qWait(20);
    // The failed write is logged exactly once, and synchronize then reports the failure of that
    // last write.
    ASSERT_EQ(lines.filter("cannot write the settings file").size(), 1) << lines.join("").toStdString();
    EXPECT_FALSE(Seam<KeyValueStore>::get().synchronize());

    // Once the folder is gone, the next write succeeds. After a restart it holds both the earlier
    // transOpen and the new bootUpSwitch, and neither key is logged as unsaved.
    ASSERT_TRUE(QDir().rmdir(path));
    store().setBootUpSwitch(false);
    QTest::qWait(20);
    ASSERT_TRUE(Seam<KeyValueStore>::get().synchronize());
    TestEnvironment::restartProgram();
    EXPECT_TRUE(store().transOpen());
    EXPECT_FALSE(store().bootUpSwitch());
    for (const char* key : {"transOpenIndexKey", "bootUpSwitchIndexKey"}) {
        EXPECT_TRUE(lines.filter("could not be saved").filter(key).isEmpty()) << lines.join("").toStdString();
    }
}

TEST(LanguageManger, StoredValuesAreLoadedOnceAtCreation) {
    MemoryKeyValueStore& defaults = useMemoryDefaults();
    // Values are seeded with the same types that the setters store: quint64 for indexes, bool and
    // QString.
    defaults.setValue("outModeIndexKey", QVariant::fromValue<quint64>(2));
    defaults.setValue("uiLanguageIndexKey", QVariant::fromValue<quint64>(1));
    defaults.setValue("bootUpSwitchIndexKey", false);
    defaults.setValue("audioLanguageIndexKey", QString("ja_jp"));
    LanguageManger& s = store();
    EXPECT_EQ(s.outMode(), 2);
    EXPECT_EQ(s.uiLanguageIndex(), 1u);
    EXPECT_FALSE(s.bootUpSwitch());
    EXPECT_EQ(s.audioLanguage(), "ja_jp");

    // Written by someone else after loading: seen only by the next start.
    defaults.setValue("audioLanguageIndexKey", QString("main"));
    EXPECT_EQ(s.audioLanguage(), "ja_jp");
}

TEST(LanguageManger, SettingsSurviveARestartWithTheirTypes) {
    store().setOutMode(-1);  // stored unsigned, read back as a 32-bit signed number
    store().setRegionIndex(1);
    store().setTransOpen(true);
    store().setOrcToLanguage("kor");
    TestEnvironment::restartProgram();
    // The types survive the file round trip, so region and switches read back as ULongLong and
    // Bool.
    EXPECT_EQ(Seam<KeyValueStore>::get().value("regionIndexxKey").typeId(), QMetaType::ULongLong);
    EXPECT_EQ(Seam<KeyValueStore>::get().value("transOpenIndexKey").typeId(), QMetaType::Bool);
    EXPECT_EQ(store().outMode(), -1);
    EXPECT_EQ(store().regionIndex(), 1u);
    EXPECT_TRUE(store().transOpen());
    EXPECT_EQ(store().orcToLanguage(), "kor");
}

TEST(LanguageManger, InterfaceLanguageOutsideTheTableFallsBackToTheSystemLanguage) {
    MemoryKeyValueStore& defaults = useMemoryDefaults();
    Seam<SystemLocale>::install(std::make_unique<FakeSystemLocale>(QStringList{"ja-JP"}));
    QStringList lines;
    sorvel::log::setSinkForTesting([&](const QString& line) { lines << line; });
    // The table has rows 0 to 5, so row 6 is rejected: the ja-JP locale gives row 4, the code "ja"
    // and a log line.
    defaults.setValue("uiLanguageIndexKey", QVariant::fromValue<quint64>(6));
    EXPECT_EQ(store().uiLanguageIndex(), 4u);
    EXPECT_EQ(store().readUILanguageCode(), "ja");
    EXPECT_TRUE(lines.join("").contains("not a row of the table"));

    // The setter refuses such a row and keeps the current one.
    const int writesBefore = defaults.writes("uiLanguageIndexKey");
    store().setUiLanguageIndex(6);
    EXPECT_EQ(store().uiLanguageIndex(), 4u);
    EXPECT_EQ(defaults.writes("uiLanguageIndexKey"), writesBefore);
}

// For each row, the table's code and webCode match what the readers return once that row is
// chosen. The web code differs for rows 1, 4 and 5.
TEST(LanguageManger, InterfaceLanguageTableAndCodes) {
    const QVariantList table = LanguageManger::getUILanguageDicList();
    ASSERT_EQ(table.size(), 6);
    const QStringList titles{"简体中文", "繁体中文", "英语", "德语", "日语", "韩语"};
    const QStringList codes{"zh-Hans", "zh-Hant", "en", "de", "ja", "ko"};
    const QStringList webCodes{"zh-Hans", "cht", "en", "de", "jp", "kor"};
    for (int row = 0; row < 6; ++row) {
        const QVariantMap map = table.at(row).toMap();
        EXPECT_EQ(map.value("title").toString(), titles.at(row));
        store().setUiLanguageIndex(static_cast<uint>(row));
        EXPECT_EQ(store().readUILanguageCode(), codes.at(row));
        EXPECT_EQ(map.value("code").toString(), codes.at(row));
        EXPECT_EQ(store().readWebLanguageCode(), webCodes.at(row));
        EXPECT_EQ(map.value("webCode").toString(), webCodes.at(row));
    }
}

TEST(LanguageManger, InterfaceLanguageTitlesComeInTheInterfaceLanguage) {
    // The titles follow the current interface language: English names at row 2, Chinese names at
    // row 0.
    store().setUiLanguageIndex(2);
    const QStringList english{
        "Simplified Chinese", "Traditional Chinese", "English", "German", "Japanese", "Korean"};
    EXPECT_EQ(store().uiLanguageArray(), english);
    store().setUiLanguageIndex(0);
    EXPECT_EQ(store().uiLanguageArray(),
              (QStringList{"简体中文", "繁体中文", "英语", "德语", "日语", "韩语"}));
}

// The shipped file: AIUI languages at 0 to 22 ("main" first), streaming dictation at 23 to 25, the on-device
// recogniser's English from 26.
TEST(LanguageManger, RecogniserFollowsThePositionInTheShippedFile) {
    // This reads the shipped file, which must hold at least 27 speech entries for positions up to
    // 26 to exist.
    const QVariantList asr = store().getAsrLanguageDicList();
    ASSERT_GE(asr.size(), 27);
    EXPECT_EQ(asr.at(0).toMap().value("value").toString(), "main");
    auto codeAt = [&](int position) { return asr.at(position).toMap().value("value").toString(); };
    const struct {
        int position;
        sorvel::AsrEngineType type;
    } cases[] = {
        {0, sorvel::AsrEngineTypeAIUI},    {22, sorvel::AsrEngineTypeAIUI},
        {23, sorvel::AsrEngineTypeIFly},   {25, sorvel::AsrEngineTypeIFly},
        {26, sorvel::AsrEngineTypeSystem}, {static_cast<int>(asr.size()) - 1, sorvel::AsrEngineTypeSystem}};
    for (const auto& c : cases) {
        // Only the code is set, and the engine comes from where that code sits in the speech list.
        store().setAudioLanguage(codeAt(c.position));
        EXPECT_EQ(store().getASRLanguageType(), c.type) << "position " << c.position;
    }
    for (int position = 26; position < asr.size(); ++position) {
        EXPECT_TRUE(codeAt(position).startsWith("en-")) << "the on-device model is English only";
    }
    // A code found nowhere in the list falls back to AIUI.
    store().setAudioLanguage("xx-unknown");
    EXPECT_EQ(store().getASRLanguageType(), sorvel::AsrEngineTypeAIUI);
}

TEST(LanguageManger, ShippedListsHoldTheDefaultsAndChineseNames) {
    // Lookups work both ways, name to code and code to name. The default speech name is the name
    // of "main", and the default target name is the Chinese name for English.
    EXPECT_EQ(store().getLanguageName(LanguageManger::AsrLanguages, "main"), store().getAsrLanguageName());
    EXPECT_FALSE(store().getAsrLanguageName().isEmpty());
    EXPECT_EQ(store().getAsrToLanguageName(), "英语");
    EXPECT_EQ(store().getLanguageName(LanguageManger::TransFromLanguage, "auto"), "自动检测");
    EXPECT_EQ(store().getLanguageValue(LanguageManger::TransLanguage, "日语"), "jp");
    EXPECT_EQ(store().getLanguageNameList(LanguageManger::UiLanguages),
              (QStringList{"简体中文", "繁体中文", "英语", "德语", "日语", "韩语"}));
    // There are exactly four lists, and every item in them has only "text" and "value".
    const QVariantMap data = store().getLocalLanguageData();
    EXPECT_EQ(data.keys(),
              (QStringList{"asrLanguages", "transFromLanguage", "transLanguage", "uiLanguages"}));
    for (const QVariant& list : data) {
        for (const QVariant& item : list.toList()) {
            EXPECT_EQ(item.toMap().keys(), (QStringList{"text", "value"}));
        }
    }
}

TEST(LanguageManger, RelabellingNeedsBothDictionaries) {
    ResourcesOverride resources;
    resources.write("language.json",
                    languageFile({"普通话=main", "粤语=cantonese", "American English=en-US"}));
    const QStringList fileList{"普通话=main", "粤语=cantonese", "American English=en-US"};
    const QVariantMap chinese = names({{"k_main", "普通话"}, {"k_yue", "粤语"}});
    const QVariantMap english = names({{"k_main", "Mandarin"}, {"k_yue", "Cantonese"}});

    // List 2 is the speech list here. Relabelling needs both dictionaries: with only the English
    // one, or only the Chinese one, the list stays as in the file.
    EXPECT_EQ(texts(store().getLanguageDicListWith(2)), fileList);
    store().setAppLanguages(english);  // the Chinese configuration failed
    EXPECT_EQ(texts(store().getLanguageDicListWith(2)), fileList);
    store().setAppLanguages({});
    store().setChianLanguages(chinese);  // the interface-language configuration failed
    EXPECT_EQ(texts(store().getLanguageDicListWith(2)), fileList);

    store().setAppLanguages(english);
    // With both set, a file text found among the Chinese names takes the English name under the
    // same key. "American English" is in neither dictionary and stays as it is.
    EXPECT_EQ(texts(store().getLanguageDicListWith(2)),
              (QStringList{"Mandarin=main", "Cantonese=cantonese", "American English=en-US"}));
    EXPECT_EQ(store().getLanguageName(2, "cantonese"), "Cantonese");
    EXPECT_EQ(store().getLanguageValue(2, "Mandarin"), "main");
    // After relabelling, the old Chinese text no longer finds its code.
    EXPECT_EQ(store().getLanguageValue(2, "普通话"), "");
    // List numbers 0 and 5 give empty lists here.
    EXPECT_TRUE(store().getLanguageDicListWith(0).isEmpty());
    EXPECT_TRUE(store().getLanguageDicListWith(5).isEmpty());
}

TEST(LanguageManger, RelabellingDropsUnknownNamesAndKeepsTheEnglishVariants) {
    ResourcesOverride resources;
    resources.write("language.json",
                    languageFile({"普通话=main", "闽南话=minnanhua", "粤语=cantonese", "Indian English=en-IN",
                                  "China English=en-CN", "东北话=dongbeihua"}));
    // The back end knows no 闽南话; it knows "China English"; it has no interface-language name for 东北话.
    store().setChianLanguages(
        names({{"a", "普通话"}, {"b", "粤语"}, {"c", "China English"}, {"d", "东北话"}}));
    store().setAppLanguages(names({{"a", "Mandarin"}, {"b", "Cantonese"}, {"c", "Chinese English"}}));
    // 闽南话 is absent from the Chinese names and is dropped. Indian English stays as it is. China
    // English appears both relabelled and under its own text. 东北话 has no English name and stays in
    // Chinese. File order is kept.
    EXPECT_EQ(texts(store().getLanguageDicListWith(2)),
              (QStringList{"Mandarin=main", "Cantonese=cantonese", "Indian English=en-IN",
                           "Chinese English=en-CN", "China English=en-CN", "东北话=dongbeihua"}));
    // Same code twice: the last item wins.
    EXPECT_EQ(store().getLanguageName(2, "en-CN"), "China English");
}

// Thirty codes are written and the back end lacks only the first, so the relabelled list is one
// shorter.
TEST(LanguageManger, RecogniserDoesNotMoveWhenTheBackEndLacksANameBeforeIt) {
    QStringList asr;
    for (int i = 0; i < 30; ++i) {
        asr << QString("语言%1=code%1").arg(i);
    }
    ResourcesOverride resources;
    resources.write("language.json", languageFile(asr));
    QVariantMap chinese, english;
    for (int i = 1; i < 30; ++i) {  // the back end knows every language but the first
        chinese.insert(QString("k%1").arg(i), QString("语言%1").arg(i));
        english.insert(QString("k%1").arg(i), QString("Language %1").arg(i));
    }
    store().setChianLanguages(chinese);
    store().setAppLanguages(english);
    ASSERT_EQ(store().getLanguageDicListWith(2).size(), 29);  // the relabelled list has moved up by one
    const struct {
        const char* code;
        sorvel::AsrEngineType type;
    } cases[] = {{"code22", sorvel::AsrEngineTypeAIUI},
                 {"code23", sorvel::AsrEngineTypeIFly},
                 {"code25", sorvel::AsrEngineTypeIFly},
                 {"code26", sorvel::AsrEngineTypeSystem}};
    for (const auto& c : cases) {
        store().setAudioLanguage(c.code);
        EXPECT_EQ(store().getASRLanguageType(), c.type) << c.code;
    }
}

TEST(LanguageManger, TransLanguageTranslatesKnownChineseTexts) {
    store().setChianLanguages(names({{"a", "英语"}, {"b", "兼容模式"}}));
    store().setAppLanguages(names({{"a", "English"}}));
    // A Chinese text is replaced only when its key also has an English name. Otherwise the same
    // text comes back.
    EXPECT_EQ(store().getTransLanguage("英语"), "English");
    EXPECT_EQ(store().getTransLanguage("兼容模式"), "兼容模式");  // no interface-language name
    EXPECT_EQ(store().getTransLanguage("百度"), "百度");          // unknown to the back end
}

TEST(LanguageManger, BrokenLanguageFileGivesEmptyListsAndSaysSo) {
    // Truncated JSON, a top-level array and an empty file each give empty data, empty lists, an
    // empty speech name, the AIUI engine and one log line.
    const QByteArray broken[] = {"{\"asrLanguages\": [", "[1, 2, 3]", ""};
    for (const QByteArray& content : broken) {
        ResourcesOverride resources;
        resources.write("language.json", content);
        QStringList lines;
        sorvel::log::setSinkForTesting([&](const QString& line) { lines << line; });
        EXPECT_TRUE(store().getLocalLanguageData().isEmpty()) << content.constData();
        EXPECT_TRUE(store().getLanguageDicListWith(2).isEmpty());
        EXPECT_EQ(store().getAsrLanguageName(), "");
        EXPECT_EQ(store().getASRLanguageType(), sorvel::AsrEngineTypeAIUI);
        EXPECT_TRUE(lines.join("").contains("language lists are empty")) << qPrintable(lines.join(""));
        // The sink is cleared before `lines` goes out of scope at the end of the iteration.
        sorvel::log::setSinkForTesting(nullptr);
    }
    ResourcesOverride withoutAList;
    withoutAList.write("language.json", R"({"uiLanguages": []})");
    // A file without the other lists gives an empty list 3.
    EXPECT_TRUE(store().getLanguageDicListWith(3).isEmpty());
}

namespace {
// Runs the settings tool (built beside this test) and returns its standard output.
QByteArray runSettingsTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QCoreApplication::applicationDirPath() + "/sorvel_settings_tool", arguments);
    // The limit is 60000 milliseconds. These are EXPECTs rather than ASSERTs, so the output is
    // still returned and the later checks report what went wrong.
    EXPECT_TRUE(tool.waitForFinished(60000)) << qPrintable(tool.errorString());
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
    return tool.readAllStandardOutput();
}
}  // namespace

// One process writes the 15 settings and a second reads them back, so the values and their stored
// types must survive the settings file.
TEST(LanguageManger, ASecondProcessReadsBackEverySettingWithItsType) {
    const QJsonObject written{
        {"uiLanguageIndex", 4},     {"regionIndex", 1},         {"audioLanguage", "en-US"},
        {"audioToLanguage", "kor"}, {"tranFromLanguage", "jp"}, {"tranToLanguage", "de"},
        {"orcFromLanguage", "en"},  {"orcToLanguage", "cht"},   {"searchEngine", "https://example.org/s?q="},
        {"transOpen", true},        {"bootUpSwitch", false},    {"outMode", 2},
        {"enablePtt", false},       {"enableOpenUrl", true},    {"dialogMode", true},
    };
    runSettingsTool({"write", QString::fromUtf8(QJsonDocument(written).toJson(QJsonDocument::Compact))});
    const QJsonObject read = QJsonDocument::fromJson(runSettingsTool({"read"})).object();

    // The values read back must equal exactly what was written, key for key.
    EXPECT_EQ(read.value("values").toObject(), written);
    const QJsonObject types = read.value("types").toObject();
    ASSERT_EQ(types.size(), 15);
    for (const char* key : {LanguageManger::kUiLanguageIndexKey, LanguageManger::kRegionIndexKey,
                            LanguageManger::kOutModeKey}) {
        // Indexes and outMode keep the unsigned 64-bit type, switches stay bool, and codes and the
        // search engine stay QString.
        EXPECT_EQ(types.value(key).toString(), "qulonglong") << key;
    }
    for (const char* key :
         {LanguageManger::kTransOpenKey, LanguageManger::kBootUpSwitchKey, LanguageManger::kEnablePttKey,
          LanguageManger::kEnableOpenUrlKey, LanguageManger::kDialogModeKey}) {
        EXPECT_EQ(types.value(key).toString(), "bool") << key;
    }
    for (const char* key : {LanguageManger::kAudioLanguageKey, LanguageManger::kAudioToLanguageKey,
                            LanguageManger::kTranFromLanguageKey, LanguageManger::kTranToLanguageKey,
                            LanguageManger::kOrcFromLanguageKey, LanguageManger::kOrcToLanguageKey,
                            LanguageManger::kSearchEngineKey}) {
        EXPECT_EQ(types.value(key).toString(), "QString") << key;
    }
}
