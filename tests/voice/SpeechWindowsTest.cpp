/*
 * Tests the two voice windows. The text window is driven by the SpeechParsingManager singleton,
 * where layout 0 is the small recognition view and layout 1 adds a title bar and a translation
 * pane. The prompt window is KXSpeechViewShow. Translation is replaced by a recorder, so each test
 * decides whether and when a reply arrives. The prompt tests install a virtual scheduler, so
 * delayed dismissals run only when the clock is advanced. Both windows are shared singletons, so
 * each test sets up the state it checks through showWithType and the settings. A final test saves
 * screenshots and checks sample pixel colours.
 */
#include "fakes/VirtualScheduler.h"
#include "foundation/LanguageManger.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/Seam.h"
#include "shell/services/KXToastManager.h"
#include "support/TestEnvironment.h"
#include "voice/windows/KXSpeechViewShow.h"
#include "voice/windows/SpeechParsingManager.h"
#include "voice/windows/SpeechTextWindow.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <thread>
#include <vector>

namespace sorvel {
namespace {

// Every expected window position is computed from this geometry, so the tests do not depend on one
// screen size.
QRect mainScreen() {
    return QGuiApplication::primaryScreen()->geometry();
}

// A translation service that answers when the test says so.
struct PendingTranslations {
    // One recorded translation call. Its success callback is kept so the test can answer it later,
    // out of order, or never.
    struct Request {
        QString text, from, to;
        std::function<void(const QString&)> success;
    };
    std::vector<Request> requests;
    // The lambda captures this, so the recorder must outlive its installation. Each fixture owns
    // one and installs it in SetUp, replacing the one from the previous test.
    SpeechParsingManager::TranslateFunction function() {
        return [this](const QString& text, const QString& from, const QString& to,
                      std::function<void(const QString&)> success) {
            // Nothing is answered here; a reply exists only when the test calls success itself.
            requests.push_back({text, from, to, std::move(success)});
        };
    }
};

class SpeechTextWindowTest : public testing::Test {
  protected:
    void SetUp() override { manager->setTranslateFunction(translations.function()); }
    // The manager exposes its window as a plain widget; the tests need the SpeechTextWindow
    // members.
    SpeechTextWindow* textWindow() { return static_cast<SpeechTextWindow*>(manager->window()); }

    SpeechParsingManager* manager = SpeechParsingManager::sharedSpeechParsingManager();
    LanguageManger* languages = LanguageManger::sharedLanguageManger();
    PendingTranslations translations;
};

TEST_F(SpeechTextWindowTest, BothLayoutsSitAtTheTopRightOfTheMainScreen) {
    manager->showWithType(0);
    SpeechTextWindow* window = textWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(),
              QRect(mainScreen().right() + 1 - 410 - 10, mainScreen().top() + 30, 410, 110));
    EXPECT_EQ(window->titleBarHeight(), 0);
    EXPECT_FALSE(window->titleBar->isVisible());
    EXPECT_FALSE(manager->isTrannslate());

    manager->hiden();
    EXPECT_FALSE(window->isVisible());
    manager->showWithType(1);
    // Layout 1 keeps the same 10 px margin (420 = 410 + 10) and top. It grows to 380 px to hold
    // the 40 px title bar and the translation pane.
    EXPECT_EQ(window->geometry(), QRect(mainScreen().right() + 1 - 420, mainScreen().top() + 30, 410, 380));
    EXPECT_EQ(window->titleBarHeight(), 40);
    EXPECT_TRUE(window->titleBar->isVisible());
    EXPECT_TRUE(manager->isTrannslate());
    // Every control lies inside the window.
    for (QWidget* control :
         std::initializer_list<QWidget*>{window->orTextView, window->orCopyBtn, window->reTitleTF,
                                         window->reTextView, window->reCopyBtn}) {
        // Each control's geometry is compared with the window's own rect. A control placed past
        // the right or bottom edge fails and is named by its class.
        EXPECT_TRUE(window->rect().contains(control->geometry())) << control->metaObject()->className();
    }
    EXPECT_EQ(window->orCopyBtn->text(), "Copy");  // the interface language follows the system: English
    EXPECT_EQ(window->reTitleTF->text(), "Translation");
}

TEST_F(SpeechTextWindowTest, AShownTranslationLayoutKeepsEverythingAndASmallShowStartsAgain) {
    manager->showWithType(1);
    manager->setRpdText("hello ");
    // The source text is now the setRplText text, not "hello " followed by it.
    manager->setRplText("hello world");
    EXPECT_EQ(manager->getOrResultStr(), "hello world");
    const QString target = manager->toLanguage();
    languages->setAudioToLanguage(target == "de" ? "ja" : "de");

    manager->showWithType(1);  // dialog mode: the next press adds to the shown text
    EXPECT_EQ(manager->getOrResultStr(), "hello world");
    EXPECT_EQ(manager->toLanguage(), target) << "not even the languages change";
    manager->setRpdText("!");
    // The new partial is added to the kept text, which shows the second show kept it.
    EXPECT_EQ(textWindow()->sourceText(), "hello world!");

    manager->showWithType(0);
    // A small show clears the text, shrinks the window back to 110 px and takes the target
    // language from the settings again.
    EXPECT_EQ(manager->getOrResultStr(), "");
    EXPECT_EQ(textWindow()->sourceText(), "");
    EXPECT_EQ(textWindow()->height(), 110);
    EXPECT_EQ(manager->toLanguage(), languages->audioToLanguage());
}

TEST_F(SpeechTextWindowTest, PopUpsOfferSpeechOrRecognitionLanguagesAndAChoiceHoldsForThisWindowOnly) {
    manager->setIsScreenTrannslate(false);
    manager->showWithType(1);
    SpeechTextWindow* window = textWindow();
    const auto items = [](QComboBox* popUp) {
        QStringList names;
        for (int i = 0; i < popUp->count(); ++i) {
            names << popUp->itemText(i);
        }
        return names;
    };
    EXPECT_EQ(items(window->reBtn), languages->getLanguageNameList(LanguageManger::AsrLanguages));
    EXPECT_EQ(items(window->orBtn), languages->getLanguageNameList(LanguageManger::TransLanguage));
    EXPECT_EQ(window->reBtn->currentText(), languages->getAsrLanguageName());
    EXPECT_EQ(window->orBtn->currentText(), languages->getAsrToLanguageName());
    EXPECT_EQ(manager->fromLanguage(), languages->audioLanguage());

    manager->hiden();
    // In screen-translation mode the source list comes from TransFromLanguage and the target from
    // orcToLanguage.
    manager->setIsScreenTrannslate(true);
    manager->showWithType(1);
    EXPECT_EQ(items(window->reBtn), languages->getLanguageNameList(LanguageManger::TransFromLanguage));
    EXPECT_EQ(window->orBtn->currentText(),
              languages->getLanguageName(LanguageManger::TransLanguage, languages->orcToLanguage()));
    EXPECT_EQ(manager->toLanguage(), languages->orcToLanguage());

    // Choosing a target in the pop-up translates again into it; the settings keep their language.
    manager->setRpdText("text");
    const QString settingBefore = languages->orcToLanguage();
    // Picks "ja" when the setting is "de" and "de" otherwise, so the chosen target always differs
    // from the setting.
    const int other = window->orBtn->findText(
        languages->getLanguageName(LanguageManger::TransLanguage, settingBefore == "de" ? "ja" : "de"));
    ASSERT_GE(other, 0);
    window->orBtn->setCurrentIndex(other);
    // Qt emits textActivated only for a user's choice, not for setCurrentIndex, so the test emits
    // it by hand after moving the index.
    emit window->orBtn->textActivated(window->orBtn->itemText(other));
    // setRpdText alone asked for no translation: the single request comes from the pop-up choice.
    ASSERT_EQ(translations.requests.size(), 1u);
    EXPECT_EQ(translations.requests[0].to, settingBefore == "de" ? "ja" : "de");
    EXPECT_EQ(translations.requests[0].from, "auto") << "the source is always detected";
    EXPECT_EQ(languages->orcToLanguage(), settingBefore);
}

TEST_F(SpeechTextWindowTest, OnlyTheNewestTranslationRequestMayShowItsReply) {
    manager->showWithType(1);
    // With no text yet, beginTranslators asks for nothing.
    manager->beginTranslators();
    EXPECT_TRUE(translations.requests.empty()) << "no request for an empty text";

    manager->setRpdText("first");
    manager->beginTranslators();
    manager->setRpdText(" second");
    // The second request carries "first second", because the partial texts accumulate.
    manager->beginTranslators();
    ASSERT_EQ(translations.requests.size(), 2u);
    translations.requests[1].success("newer");
    // The older request is answered last and must not overwrite the newer reply.
    translations.requests[0].success("older");  // arrives late
    EXPECT_EQ(manager->getReResultStr(), "newer");
    EXPECT_EQ(textWindow()->translationText(), "newer");

    // A failed request (no reply) leaves the translation as it is; a reply after the texts were reset is
    // dropped.
    manager->beginTranslators();
    EXPECT_EQ(manager->getReResultStr(), "newer");
    manager->showWithType(0);
    // back() is that third, unanswered request. It is answered only after the small show has reset
    // the texts.
    translations.requests.back().success("stale");
    EXPECT_EQ(manager->getReResultStr(), "");
}

TEST_F(SpeechTextWindowTest, TheCaptureToolSettlesEachCaptureAndTranslatesTheWhole) {
    manager->setIsScreenTrannslate(true);
    manager->showWithType(1);
    manager->setContinueStr("line one\n");
    // Confirming settles "line one\n". startIndex becomes its length: 8 characters plus the
    // newline = 9.
    manager->confirm();
    EXPECT_EQ(manager->startIndex(), 9);
    // A second show in screen-translation mode keeps the settled text, and new captures go after
    // index 9.
    manager->showWithType(1);
    manager->setContinueStr("two\n");
    manager->setContinueStr("line two\n");  // without a confirm the unsettled part is replaced
    manager->confirm();
    // One request per confirm. The second translates the settled text and the new capture
    // together.
    ASSERT_EQ(translations.requests.size(), 2u);
    EXPECT_EQ(translations.requests[1].text, "line one\nline two\n");
    // continueStr holds only the latest capture, not the settled part.
    EXPECT_EQ(manager->continueStr(), "line two\n");
}

TEST_F(SpeechTextWindowTest, TheCopyToastSaysSuccessOnlyWhenTheClipboardTookTheText) {
    manager->showWithType(1);
    manager->setRpdText("copy me");
    QStringList copied;
    bool clipboardWorks = true;
    // Stands in for the clipboard. It records what was copied and reports success or failure as
    // the test decides.
    manager->setCopyFunction([&](const QString& text) {
        copied << text;
        return clipboardWorks;
    });
    textWindow()->orCopyBtn->click();
    EXPECT_EQ(copied, QStringList{"copy me"});
    // The toast shows the success text when the copy function returned true.
    EXPECT_EQ(KXToastManager::sharedKXToastManager()->textBtn()->text(), "复制成功");

    clipboardWorks = false;
    textWindow()->reCopyBtn->click();
    // The translation pane is empty because no translation was answered. An empty string still
    // reaches the copy function, which now returns false, so the toast shows the failure text.
    EXPECT_EQ(copied.last(), "");
    EXPECT_EQ(KXToastManager::sharedKXToastManager()->textBtn()->text(), "复制失败");
}

class SpeechPromptWindowTest : public testing::Test {
  protected:
    // The virtual scheduler is installed as the first member, before the prompt singleton is
    // fetched. Dismissal delays then run only on clock.advance.
    test::VirtualScheduler& clock = Seam<Scheduler>::install(std::make_unique<test::VirtualScheduler>());
    KXSpeechViewShow* prompt = KXSpeechViewShow::sharedKXSpeechViewShow();
};

TEST_F(SpeechPromptWindowTest, SitsNearTheBottomRightWithItsPictureBarAndText) {
    prompt->showSpeechView("Please speak", 0, 21);
    QWidget* window = prompt->speechWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry(),
              QRect(mainScreen().right() + 1 - 200, mainScreen().bottom() + 1 - 80 - 40, 190, 40));
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    // Three labels in child order: the picture, the volume bar and the text field.
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(labels[0]->geometry(), QRect(0, 0, 40, 40));
    EXPECT_EQ(labels[1]->geometry(), QRect(40, 0, 12, 40));
    // The field starts at x 55 and is 150 wide, so it reaches x 205, past the 190 px window.
    EXPECT_EQ(labels[2]->geometry(), QRect(55, 13, 150, 18));
    EXPECT_FALSE(labels[0]->pixmap().isNull()) << "the microphone picture ships with the program";
    EXPECT_EQ(prompt->promptText(), "Please speak");
    EXPECT_FALSE(prompt->isLast());
}

// Each text that the prompt shows, in each interface language, is shown whole inside the window (the field
// reaches past the window's right edge, which cuts it off), at a readable size; a text too long even for the
// smallest size is elided at its end and still reported whole.
TEST_F(SpeechPromptWindowTest, EveryPromptTextFitsInsideTheWindowInEveryLanguage) {
    QWidget* window = prompt->speechWindow();
    const QLabel* field = window->findChildren<QLabel*>()[2];
    // The part of the field the window shows: 190 − 55 = 135 px.
    const int visibleWidth = window->width() - field->x();
    for (uint row = 0; row < LanguageManger::kUiLanguageCount; ++row) {
        // Switching the interface language changes the table the prompt texts come from.
        LanguageManger::sharedLanguageManger()->setUiLanguageIndex(row);
        const QString code = LanguageManger::sharedLanguageManger()->readUILanguageCode();
        // Maps each source text to its translation in this language.
        const QHash<QString, QString> table = XRLLocalizedString::tableForLanguage(code);
        for (const char* source : {"请说话······", "点击太快了", "处理中..."}) {
            const QString text = table.value(QString::fromUtf8(source));
            SCOPED_TRACE((code + ": " + text).toStdString());
            ASSERT_FALSE(text.isEmpty());
            prompt->showSpeechView(text);
            EXPECT_EQ(field->text(), text) << "shown whole";
            // The text must fit the visible 135 px at whatever size the prompt chose.
            EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), visibleWidth);
            // The prompt may shrink the font to fit, but never below 14 px.
            EXPECT_GE(field->font().pixelSize(), 14) << "readable";
        }
    }
    const QString tooLong = "A prompt text far longer than any that the program shows";
    prompt->showSpeechView(tooLong);
    // promptText keeps the whole text, while the field shows a shortened copy.
    EXPECT_EQ(prompt->promptText(), tooLong);
    // U+2026 is the single ellipsis character that eliding places at the end.
    EXPECT_TRUE(field->text().endsWith(QChar(0x2026)));
    EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), visibleWidth);
    prompt->showSpeechView("Please speak");
    // A short text after a shrunk one returns to 16 px, so the size is chosen anew on each show.
    EXPECT_EQ(field->font().pixelSize(), 16) << "a text that fits keeps the full size";
}

TEST_F(SpeechPromptWindowTest, TheVolumeBarPicksItsPictureByTensAboveFifty) {
    // Levels up to 50, including negative ones, show level_0. Above 50 the tens digit names the
    // picture, for example 63 → level_6 and 87 → level_8.
    const std::vector<std::pair<int, QString>> cases = {{-20, "level_0"}, {0, "level_0"},  {50, "level_0"},
                                                        {51, "level_5"},  {63, "level_6"}, {87, "level_8"}};
    for (const auto& [level, name] : cases) {
        prompt->changeVolumeLevel(level);
        EXPECT_EQ(prompt->volumeImageName(), name) << level;
        const QLabel* bar = prompt->speechWindow()->findChildren<QLabel*>()[1];
        // Every picture name must load, not just give the expected name.
        EXPECT_FALSE(bar->pixmap().isNull()) << name.toStdString();
    }
    EXPECT_FALSE(prompt->isShow()) << "the bar changes without showing the window";
}

TEST_F(SpeechPromptWindowTest, DismissalsWaitTheirDelayAndANewShowCancelsThem) {
    prompt->showSpeechView("Please speak");
    // The closing text is shown at once, and the window hides only when the delay runs out.
    prompt->dismissWithFinishString("Processing...");
    EXPECT_EQ(prompt->promptText(), "Processing...");
    clock.advance(499);
    EXPECT_TRUE(prompt->isShow());
    clock.advance(1);
    // The window hides after exactly 500 ms: it is still shown at 499 and hidden at 500.
    EXPECT_FALSE(prompt->isShow());
    EXPECT_FALSE(prompt->speechWindow()->isVisible());
    EXPECT_TRUE(prompt->isLast());

    prompt->showSpeechView("Please speak");
    prompt->dismissWithFinishString("Processing...");
    clock.advance(300);
    prompt->showSpeechView("Again");  // a new press within the half second keeps the window
    // This is 1300 ms after the dismissal, well past its 500 ms, and the window is still open, so
    // the new show cancelled it.
    clock.advance(1000);
    EXPECT_TRUE(prompt->isShow());
    EXPECT_EQ(prompt->promptText(), "Again");

    prompt->dismissSpeechView(0.3);
    clock.advance(300);
    EXPECT_FALSE(prompt->isShow());
    EXPECT_EQ(prompt->promptText(), "Again") << "the delayed dismissal keeps the text";

    prompt->showSpeechView("Please speak");
    prompt->dismissWithFinishString("");
    EXPECT_FALSE(prompt->isShow()) << "an empty closing text hides at once";
}

TEST_F(SpeechPromptWindowTest, CallsFromAnotherThreadTakeEffectOnTheMainThreadInOrder) {
    // Creates the window on the test's thread before another thread makes any calls.
    prompt->speechWindow();
    std::thread audio([this] {
        prompt->showSpeechView("from audio");
        prompt->changeVolumeLevel(70);
        prompt->changeVolumeLevel(55);
    });
    audio.join();
    EXPECT_FALSE(prompt->isShow()) << "nothing happens on the calling thread";
    // The queued calls run here, in the order they were made.
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompt->isShow());
    EXPECT_EQ(prompt->promptText(), "from audio");
    // The last volume, 55, decides the picture (level_5), not the earlier 70.
    EXPECT_EQ(prompt->volumeImageName(), "level_5");
}

// Writes what each window looks like, in each layout, to <build>/tests/screenshots/ for a person to look at,
// and checks the colours that make the look.
TEST(VoiceWindowScreenshots, EachWindowInEachLayout) {
    const QString folder = test::screenshotFolder();
    SpeechParsingManager* manager = SpeechParsingManager::sharedSpeechParsingManager();
    // The translation is answered immediately with fixed text, so the translation screenshot shows
    // both panes filled.
    manager->setTranslateFunction(
        [](const QString&, const QString&, const QString&, std::function<void(const QString&)> success) {
            success(QString::fromUtf8("打开计算器"));
        });
    manager->showWithType(0);
    manager->setRpdText("open the calculator");
    const QImage small = manager->window()->grab().toImage();
    EXPECT_TRUE(small.save(folder + "/text-window-small.png"));
    // Dividing by the device pixel ratio turns the grabbed image back into logical size on
    // high-DPI screens.
    EXPECT_EQ(small.size() / small.devicePixelRatio(), QSize(410, 110));
    EXPECT_EQ(QColor(small.pixel(2, 2)), QColor("#ffffff"));

    manager->hiden();
    manager->showWithType(1);
    manager->setRpdText("open the calculator");
    manager->beginTranslators();
    const QImage translation = manager->window()->grab().toImage();
    EXPECT_TRUE(translation.save(folder + "/text-window-translation.png"));
    // y 2 lies inside the 40 px title bar, and (2, 200) on the next line lies in the white body
    // below it.
    EXPECT_EQ(QColor(translation.pixel(200, 2)), QColor("#ff9500")) << "orange title bar";
    EXPECT_EQ(QColor(translation.pixel(2, 200)), QColor("#ffffff"));

    KXSpeechViewShow* prompt = KXSpeechViewShow::sharedKXSpeechViewShow();
    prompt->showSpeechView(QString::fromUtf8("请说话······"));
    prompt->changeVolumeLevel(75);
    const QImage promptImage = prompt->speechWindow()->grab().toImage();
    EXPECT_TRUE(promptImage.save(folder + "/prompt-window.png"));
    EXPECT_EQ(QColor(promptImage.pixel(100, 2)), QColor("#ffffff"));
    // The widest prompt text of the interface languages.
    prompt->showSpeechView(QString::fromUtf8("Bitte sprechen······"));
    EXPECT_TRUE(prompt->speechWindow()->grab().toImage().save(folder + "/prompt-window-long-text.png"));

    // The toast with a recogniser's error that needs all its lines.
    KXToastManager* toast = KXToastManager::sharedKXToastManager();
    // A long error text checks that the toast keeps its 200×100 size whatever the text length.
    toast->showText("The speech service is not configured (aiui/base_url is missing in services.ini).");
    const QImage toastImage = toast->window()->grab().toImage();
    EXPECT_TRUE(toastImage.save(folder + "/toast-error.png"));
    EXPECT_EQ(toastImage.size() / toastImage.devicePixelRatio(), QSize(200, 100));
}

}  // namespace
}  // namespace sorvel
