/*
 * Tests KXLanguageManager through its shared instance: the codes and names read when nothing is
 * stored, the fixed speech and translation catalogues with one code per recogniser, the
 * persistence of chosen indexes, the empty results for indexes past the end of a list, the
 * handling of text stored under the audio index key, and the relabelling of lists after a
 * language-change notification. TestEnvironment::restartProgram() simulates a new run, so only
 * values kept in storage are seen after it.
 */
#include "foundation/KXLanguageManager.h"
#include "foundation/KXTableListItem.h"
#include "foundation/LanguageManger.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/KeyValueStore.h"
#include "platform/NotificationCenter.h"
#include "platform/Seam.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using sorvel::KXLanguageManager;
using sorvel::test::TestEnvironment;

namespace {
// Dereferences the shared manager pointer so that tests can call members with a dot.
KXLanguageManager& store() {
    return *KXLanguageManager::sharedKXLanguageManager();
}
}  // namespace

// With nothing stored, the audio language reads the first speech row and the target is "en". The
// sizes pin the catalogues at 19 interface languages, 38 speech rows and 20 target languages.
TEST(KXLanguageManager, EmptyDefaultsReadTheFirstSpeechRowAndEnglishAsTarget) {
    EXPECT_EQ(store().readAudioLanguageCode(), "zh-Hans");
    EXPECT_EQ(store().readToLanguageCode(), "en");
    EXPECT_EQ(store().readAudioLanguageName(), sorvel::XRLLocalizedString::xrlAppLocalizedString("简体中文"));
    EXPECT_EQ(KXLanguageManager::getUILanguageDicList().size(), 19);
    EXPECT_EQ(store().uiLanguageArray().size(), 19);
    EXPECT_EQ(store().asrLanguageArray().size(), 38);
    EXPECT_EQ(store().toLanguageArray().size(), 20);
    EXPECT_EQ(store().mKeyArray().size(), 5);
    EXPECT_EQ(store().deviceTypeArray().size(), 2);
    EXPECT_EQ(store().searchEngineArray().size(), 3);
    // initWithTitle keeps its second argument as thumbImage.
    EXPECT_EQ(sorvel::KXTableListItem::initWithTitle("t", "p").thumbImage, "p");
}

// Samples five speech rows. Each row has separate codes for the system, AIUI, iFly and Google
// recognisers, with an empty string where an engine lacks the language. Row 20 has only system and
// AIUI codes, rows 33 and 37 have no AIUI code, and no sampled row has a Baidu code.
TEST(KXLanguageManager, CatalogueRowsCarryEachRecognisersCode) {
    const auto speech = KXLanguageManager::audioAsrArray();
    struct Row {
        int index;
        QString system, aiui, ifly, google;
    };
    for (const Row& row : {Row{0, "zh-Hans", "main", "zh_cn", "cmn-Hans-CN"},
                           Row{20, "zh-Hans", "kejiahua", "", ""}, Row{21, "en-US", "english", "en", "en-US"},
                           Row{33, "tl-PH", "", "fil", "fil-PH"}, Row{37, "hi-IN", "", "hi", "hi-IN"}}) {
        const auto& model = speech.at(row.index);
        EXPECT_EQ(model.system, row.system) << row.index;
        EXPECT_EQ(model.aiui, row.aiui) << row.index;
        EXPECT_EQ(model.ifly, row.ifly) << row.index;
        EXPECT_EQ(model.google, row.google) << row.index;
        EXPECT_TRUE(model.baidu.isEmpty());
    }
    // The Baidu codes come in list order, and there are 20 of them, which matches
    // toLanguageArray's size.
    const auto translation = KXLanguageManager::baiduTranslateArray();
    QStringList codes;
    for (const auto& model : translation) {
        codes << model.baidu;
    }
    EXPECT_EQ(codes, (QStringList{"zh",  "cht", "en", "yue", "jp", "kor", "fra", "spa", "th", "vie",
                                  "fil", "ara", "ru", "pt",  "de", "it",  "el",  "nl",  "pl", "hi"}));
}

// Speech index 21 is the "en-US" row and translation index 4 is "jp", the fifth Baidu code above.
// copyCmdIndex survives the restart, but wordInputTag comes back as 0.
TEST(KXLanguageManager, IndexesPersistAndAnIndexOutsideItsListReadsEmpty) {
    store().setAudioLanguageIndex(21);
    store().setToLanguageIndex(4);
    store().setCopyCmdIndex(3);
    store().setWordInputTag(9);
    TestEnvironment::restartProgram();
    EXPECT_EQ(store().readAudioLanguageCode(), "en-US");
    EXPECT_EQ(store().readToLanguageCode(), "jp");
    EXPECT_EQ(store().copyCmdIndex(), 3u);
    EXPECT_EQ(store().wordInputTag(), 0u);  // kept for one run only

    // 20 is one past the 20 target languages, 19 is one past the 19 interface languages, and 1000
    // is far past the 38 speech rows. Every reader then returns an empty string.
    store().setToLanguageIndex(20);
    store().setAudioLanguageIndex(1000);
    store().setUiLanguageIndex(19);
    EXPECT_EQ(store().readToLanguageCode(), "");
    EXPECT_EQ(store().readToLanguageName(), "");
    EXPECT_EQ(store().readAudioLanguageCode(), "");
    EXPECT_EQ(store().readUILanguageCode(), "");
    EXPECT_EQ(store().readUILanguageName(), "");
}

TEST(KXLanguageManager, TheSettingsStoresTextUnderTheSharedKeyReadsAsTheFirstRow) {
    // The newer settings store keeps a language code under the same key.
    sorvel::Seam<sorvel::KeyValueStore>::get().setValue(KXLanguageManager::kAudioLanguageIndexKey, "en-US");
    // The stored text is not an index, so it reads as index 0, and the code is that of the first
    // row.
    EXPECT_EQ(store().audioLanguageIndex(), 0u);
    EXPECT_EQ(store().readAudioLanguageCode(), "zh-Hans");
}

TEST(KXLanguageManager, ListsFollowTheInterfaceLanguageWhenItChanges) {
    // Finds LanguageManger's table row whose "code" matches and sets it on that other manager,
    // then posts the notification. If no row matches, only the notification is sent.
    const auto chooseInterfaceLanguage = [](const QString& code) {
        const QVariantList rows = sorvel::LanguageManger::getUILanguageDicList();
        for (int row = 0; row < rows.size(); ++row) {
            if (rows.at(row).toMap().value("code") == code) {
                sorvel::LanguageManger::sharedLanguageManger()->setUiLanguageIndex(row);
            }
        }
        sorvel::NotificationCenter::defaultCenter().post(KXLanguageManager::kLanguageChangeNotification);
    };
    chooseInterfaceLanguage("zh-Hans");
    // After the post, the lists of KXLanguageManager come back in the newly chosen interface
    // language.
    EXPECT_EQ(store().asrLanguageArray().first(), "简体中文");
    EXPECT_EQ(store().readToLanguageName(), "英语");
    chooseInterfaceLanguage("en");
    EXPECT_EQ(store().asrLanguageArray().first(), "Simplified Chinese");
    EXPECT_EQ(store().readToLanguageName(), "English");
}
