/*
 * Tests the toast panel and the alert sheets. The toast tests drive a virtual scheduler to time
 * replacement and hiding. They then measure every toast text against the 200 x 100 panel twice: as
 * wrapped lines with font metrics, and as drawn pixels. The alert tests open sheets through
 * KXAlertViewManager, find them with waitForAlert and answer them by key, window close or button
 * through answerSheet, then check the code given to the completion. AlertSheets does this for each
 * two-button sheet of the program and compares a snapshot of what the sheet may change, taken
 * before and after.
 */
#include "device/BluetoothService.h"
#include "fakes/FakeAppLifecycle.h"
#include "fakes/FakeBleCentral.h"
#include "fakes/FakeBluetoothSettings.h"
#include "fakes/RecordingUrlOpener.h"
#include "fakes/VirtualScheduler.h"
#include "foundation/LanguageManger.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/Seam.h"
#include "shell/bridge/ApplicationManager.h"
#include "shell/services/AppDelegate.h"
#include "shell/services/KXAlertViewManager.h"
#include "shell/services/KXToastManager.h"
#include "shell/version/CheckVersionHelper.h"
#include "shell/windows/AppSettingWindow.h"
#include "support/AlertWait.h"
#include "support/ServiceSettingOverride.h"
#include "support/SqliteCli.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace sorvel;
using test::buttonTitles;
using test::waitForAlert;

namespace {

// The ways a user can answer a sheet: a key, the window's close button, or one of its buttons.
enum class Answer { Escape, WindowClose, Return, LeftButton, RightButton };

// Gives the text used in SCOPED_TRACE messages; the empty result is reached only for a value
// outside the enum.
const char* nameOf(Answer answer) {
    switch (answer) {
        case Answer::Escape:
            return "Escape";
        case Answer::WindowClose:
            return "window close";
        case Answer::Return:
            return "Return";
        case Answer::LeftButton:
            return "left button";
        case Answer::RightButton:
            return "right button";
    }
    return "";
}

// Lists every Answer, so the sheet tests try each way of answering each sheet.
constexpr Answer kAllAnswers[] = {Answer::Escape, Answer::WindowClose, Answer::Return, Answer::LeftButton,
                                  Answer::RightButton};

// Answers the open sheet; `left` and `right` are the titles of its buttons (the right one comes first).
void answerSheet(QMessageBox* sheet, Answer answer, const QString& left, const QString& right) {
    switch (answer) {
        case Answer::Escape:
            QTest::keyClick(sheet, Qt::Key_Escape);
            break;
        case Answer::WindowClose:
            sheet->close();
            break;
        case Answer::Return:
            QTest::keyClick(sheet, Qt::Key_Return);
            break;
        case Answer::LeftButton:
            // An ASSERT inside this void helper returns only from answerSheet, so a missing button
            // fails the test while the caller goes on to its wait.
            ASSERT_TRUE(test::clickButton(sheet, left));
            break;
        case Answer::RightButton:
            ASSERT_TRUE(test::clickButton(sheet, right));
            break;
    }
}

// Looks the source string up in the current interface language, so expected titles match the sheet
// after a language change.
QString ui(const char* source) {
    return XRLLocalizedString::xrlAppLocalizedString(QString::fromUtf8(source));
}

}  // namespace

TEST(KXToastManager, ALaterTextReplacesAtOnceAndRestartsTheFullTime) {
    // With the virtual scheduler, advance moves the toast's timers by exactly the given
    // milliseconds and nothing fires on its own.
    auto& clock = Seam<Scheduler>::install(std::make_unique<test::VirtualScheduler>());
    KXToastManager* toast = KXToastManager::sharedKXToastManager();
    toast->showText("复制成功");
    EXPECT_TRUE(toast->window()->isVisible());
    EXPECT_EQ(toast->textBtn()->text(), "复制成功");

    clock.advance(1000);
    // The second text replaces the first at 1000 ms, and the panel keeps its size though the text
    // is wider than it.
    toast->showText("当前已是最新版本, and a longer text than the panel is wide");
    EXPECT_EQ(toast->textBtn()->text(), "当前已是最新版本, and a longer text than the panel is wide");
    EXPECT_EQ(toast->window()->size(), QSize(200, 100));

    // The panel hides 2499 + 1 = 2500 ms after the second text, that is 3500 ms after the first,
    // so the hide timer restarted rather than running on from the first text.
    clock.advance(2499);
    EXPECT_TRUE(toast->window()->isVisible());
    clock.advance(1);
    EXPECT_FALSE(toast->window()->isVisible());
}

TEST(KXToastManager, NeverTakesTheFocus) {
    KXToastManager* toast = KXToastManager::sharedKXToastManager();
    EXPECT_TRUE(toast->window()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(toast->window()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(toast->textBtn()->focusPolicy(), Qt::NoFocus);
}

namespace {

// Every text that the toast shows: the confirmations that are shown as written, the unconfigured update check
// in each interface language (from the strings tables), and each error that a recogniser reports, with the
// longest values that its variable part takes (missing settings key, socket error, service code).
QStringList everyToastText() {
    QStringList texts = {"复制成功", "复制失败", "当前已是最新版本", "清除缓存成功"};
    // Each interface language is selected in turn to collect its translation; the loop leaves the
    // last language selected.
    for (uint row = 0; row < LanguageManger::kUiLanguageCount; ++row) {
        LanguageManger::sharedLanguageManger()->setUiLanguageIndex(row);
        texts << ui("检查更新未配置");
    }
    const QString longestSocketError = "The remote host closed the connection";
    texts << "The speech service is not configured (aiui/base_url is missing in services.ini)."
          << "Could not reach the speech service: Connection refused."
          << "Could not reach the speech service: " + longestSocketError + "."
          << "Could not reach the speech service: the connection timed out."
          << "The speech service ended without a final result."
          << "The speech service refused the recognition (code 10110)."
          << "The speech service keeps closing the connection."
          << "The microphone could not be opened: no audio input device"
          << "The dictation service is not configured (iflytek_iat/api_secret)"
          << "The dictation service closed the connection (1006)"
          << "Cannot reach the dictation service: " + longestSocketError
          << "The microphone cannot be used: no audio input device"
          << "No on-device speech model for zh-Hant-TW"
          << "The US English speech model is not installed (package pocketsphinx-en-us)"
          << "the on-device speech model could not be loaded";
    return texts;
}

// The panel's pixels that are lit (the text is white on a nearly black panel).
bool lit(const QImage& image, int x, int y) {
    // The red channel alone is enough to tell white text from the nearly black panel.
    return qRed(image.pixel(x, y)) > 96;
}

}  // namespace

// The toast keeps its 200 x 100 panel and shows every text whole: wrapped onto lines that each fit inside the
// panel's margins, no more lines than fit, the text's own line breaks kept.
TEST(KXToastManager, EveryTextItShowsIsShownWholeInsideThePanel) {
    KXToastManager* toast = KXToastManager::sharedKXToastManager();
    WrappingTextButton* text = toast->textBtn();
    // These hold before any text is shown: at least three lines of room, and a text area inside
    // the panel.
    EXPECT_GE(text->maxLines(), 3);
    EXPECT_TRUE(QRect(0, 0, 200, 100).contains(text->textArea()));
    const QFontMetricsF metrics(text->font());
    for (const QString& shown : everyToastText()) {
        SCOPED_TRACE(shown.toStdString());
        toast->showText(shown);
        EXPECT_EQ(toast->window()->size(), QSize(200, 100));
        const QStringList lines = text->shownLines();
        EXPECT_LE(lines.size(), text->maxLines());
        // A text with n explicit breaks must show at least n + 1 lines, e.g. "a\nb" needs two.
        EXPECT_GE(lines.size(), shown.count('\n') + 1) << "the text's own line breaks are kept";
        for (const QString& line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), text->textArea().width()) << line.toStdString();
        }
        // remove changes its string in place, so a copy is made. Spaces and breaks are dropped
        // from both sides because wrapping may place them differently; every other character must
        // appear, in order.
        QString whole = shown;
        EXPECT_EQ(lines.join(QString()).remove(' '), whole.remove(' ').remove('\n')) << "nothing is left out";
    }
}

// A text longer than the lines that fit is shown from its start and elided at the end of the last line.
TEST(KXToastManager, ATextLongerThanTheLinesIsElidedAtItsEnd) {
    KXToastManager* toast = KXToastManager::sharedKXToastManager();
    WrappingTextButton* text = toast->textBtn();
    const QString longText =
        "The microphone could not be opened: the audio input \"Built-in Audio Analog Stereo "
        "of the docking station\" cannot be opened";
    // One text overflows by wrapping a long sentence; the other by six explicit lines.
    for (const QString& shown : {longText, QString("one\ntwo\nthree\nfour\nfive\nsix")}) {
        SCOPED_TRACE(shown.toStdString());
        toast->showText(shown);
        const QStringList lines = text->shownLines();
        ASSERT_EQ(lines.size(), text->maxLines());
        EXPECT_TRUE(shown.startsWith(lines.first()));
        // 0x2026 is the horizontal ellipsis character.
        EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
        for (const QString& line : lines) {
            EXPECT_LE(QFontMetricsF(text->font()).horizontalAdvance(line), text->textArea().width());
        }
    }
}

// As drawn: no text reaches the panel's edges, where the window would cut it off.
TEST(KXToastManager, NoTextIsDrawnAtThePanelsEdges) {
    KXToastManager* toast = KXToastManager::sharedKXToastManager();
    for (const QString& shown : everyToastText()) {
        SCOPED_TRACE(shown.toStdString());
        toast->showText(shown);
        // Scaling the grab to 200 x 100 puts pixels in panel coordinates even when the device
        // pixel ratio makes the grab larger.
        const QImage image = toast->window()->grab().toImage().scaled(200, 100);
        int inside = 0;
        int atTheEdges = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                // Inside means 4 px in from the left and right and 3 px from top and bottom; a lit
                // pixel at x 197 or y 98 counts at the edges and fails the test.
                if (lit(image, x, y))
                    ++(x >= 4 && x < 196 && y >= 3 && y < 97 ? inside : atTheEdges);
            }
        }
        EXPECT_GT(inside, 0) << "the text is drawn";
        EXPECT_EQ(atTheEdges, 0);
    }
}

TEST(KXAlertViewManager, TwoButtonsAnswerByPositionOnTheHomeWindow) {
    struct Case {
        QString press;
        int response;
    };
    // The right button answers 1000 and the left 1001; each case opens a new alert.
    for (const Case& c : {Case{"重新授权", 1000}, Case{"不使用", 1001}}) {
        int response = 0;
        KXAlertViewManager::showDoubleBtnAlertViewWithTitle("麦克风权限", "message", "不使用", "重新授权",
                                                            [&](int code) { response = code; });
        QMessageBox* alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->parentWidget(), AppDelegate::shared()->homeWc()->window());
        EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
        EXPECT_EQ(alert->text(), "麦克风权限");
        EXPECT_EQ(alert->informativeText(), "message");
        EXPECT_EQ(buttonTitles(alert), (QStringList{"不使用", "重新授权"}));
        // The right title is the default, which Return would press.
        EXPECT_EQ(alert->defaultButton()->text(), "重新授权");
        ASSERT_TRUE(test::clickButton(alert, c.press));
        EXPECT_TRUE(QTest::qWaitFor([&] { return response != 0; }, 2000));
        EXPECT_EQ(response, c.response) << qPrintable(c.press);
    }
}

TEST(KXAlertViewManager, EmptyTitlesLeaveTheirButtonsOut) {
    int response = 0;
    KXAlertViewManager::showSingleBtnAlertViewWithTitle("提示", "only one", "好的",
                                                        [&](int code) { response = code; });
    QMessageBox* single = waitForAlert();
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(buttonTitles(single), QStringList{"好的"});
    // Clicking a single-button sheet's only button answers 1000.
    single->buttons().first()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return response == 1000; }, 2000));

    // The empty left title leaves only the right button; with no completion, the test can only
    // wait for the sheet to close.
    KXAlertViewManager::showDoubleBtnAlertViewWithTitle("提示", "right only", "", "确定");
    QMessageBox* rightOnly = waitForAlert();
    ASSERT_NE(rightOnly, nullptr);
    EXPECT_EQ(buttonTitles(rightOnly), QStringList{"确定"});
    rightOnly->buttons().first()->click();  // no completion: ends normally
    EXPECT_TRUE(QTest::qWaitFor([&] { return waitForAlert() == nullptr; }, 2000));
}

// Escape and the window's close button answer with the button that leaves things as they were; Return with
// the default; a one-button sheet ends with its only button whatever closes it.
TEST(KXAlertViewManager, EscapeAndWindowCloseAnswerWithTheButtonThatChangesNothing) {
    struct Case {
        QString left;
        QString right;
        int cancelResponse;
        Answer answer;
        int response;
    };
    // The last argument of the show call is the code Escape and window close answer with. In the
    // second group it is 1000, the right button's code, which Return also gives. In the one-button
    // rows the single button answers 1000 whatever the answer, even though 1001 is passed.
    const Case cases[] = {
        {"不使用", "重新授权", 1001, Answer::Escape, 1001},
        {"不使用", "重新授权", 1001, Answer::WindowClose, 1001},
        {"不使用", "重新授权", 1001, Answer::Return, 1000},
        {"不使用", "重新授权", 1001, Answer::LeftButton, 1001},
        {"不使用", "重新授权", 1001, Answer::RightButton, 1000},
        // The default button cancels: everything but the other button answers with it.
        {"确定", "取消", 1000, Answer::Escape, 1000},
        {"确定", "取消", 1000, Answer::WindowClose, 1000},
        {"确定", "取消", 1000, Answer::Return, 1000},
        {"确定", "取消", 1000, Answer::LeftButton, 1001},
        {"知道了", "", 1001, Answer::Escape, 1000},
        {"知道了", "", 1001, Answer::WindowClose, 1000},
        {"知道了", "", 1001, Answer::Return, 1000},
        {"知道了", "", 1001, Answer::LeftButton, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.answer)) + " on " + c.left.toStdString() + "/" +
                     c.right.toStdString());
        int response = 0;
        int answers = 0;
        KXAlertViewManager::showDoubleBtnAlertViewWithTitle(
            "提示", "message", c.left, c.right,
            [&](int code) {
                response = code;
                ++answers;
            },
            c.cancelResponse);
        QMessageBox* sheet = waitForAlert();
        ASSERT_NE(sheet, nullptr);
        answerSheet(sheet, c.answer, c.left, c.right);
        // The wait needs both the completion and no open sheet, so answers == 1 then shows that
        // closing did not answer a second time.
        EXPECT_TRUE(QTest::qWaitFor([&] { return answers > 0 && test::openAlerts().isEmpty(); }, 2000));
        EXPECT_EQ(response, c.response);
        EXPECT_EQ(answers, 1);
    }
}

// Every two-button sheet of the program: only its changing button (and Return where that button is the
// default) changes anything; Escape, the window's close button and the other button leave the keyword, the
// settings file, the store page and the Bluetooth settings alone.
TEST(AlertSheets, OnlyTheChangingButtonChangesAnything) {
    auto& clock = Seam<Scheduler>::install(std::make_unique<test::VirtualScheduler>());
    auto& lifecycle = Seam<AppLifecycle>::install(std::make_unique<test::FakeAppLifecycle>());
    auto& opener = static_cast<test::RecordingUrlOpener&>(Seam<UrlOpener>::get());
    auto& bluetoothSettings =
        Seam<BluetoothSettings>::install(std::make_unique<test::FakeBluetoothSettings>(true));
    auto& central = static_cast<test::FakeBleCentral&>(Seam<BleCentral>::get());
    // The app id and store URL are set before any sheet is shown and cleared after the loop.
    test::setServiceSetting(CheckVersionHelper::kAppIdKey, QStringLiteral("1234"));
    test::setServiceSetting(CheckVersionHelper::kStoreUrlKey, QStringLiteral("https://store.example"));
    ApplicationManager* bridge = ApplicationManager::sharedApplicationManager();
    AppSettingWindow settingsWindow;
    const QString settingsFile = test::TestEnvironment::configDir() + "/settings.json";
    // The Bluetooth service is created and due tasks are run so that its start-up work is done
    // before the first sheet.
    BluetoothService::sharedManager();
    clock.runDue();

    struct Sheet {
        const char* name;
        const char* left;
        const char* right;
        Answer changing;  // the button that acts
        bool returnChanges;
        std::function<void()> show;
        std::function<QByteArray()> state;  // what the sheet may change
    };
    const Sheet sheets[] = {
        {"keyword deletion", "确定", "取消", Answer::LeftButton, false,
         [bridge] {
             // The id comes from the keyword table, and the deletion request opens the
             // confirmation sheet; the state compared is that table's keyword column.
             const QString id = test::sqliteCli("select keyId from FMDBCustomizeCmdList");
             bridge->getCustomPortContentWith("voiceSearch/deleteKeyWord?id=" + id,
                                              [](bool, const QString&) {});
         },
         [] { return test::sqliteCli("select keyword from FMDBCustomizeCmdList").toUtf8(); }},
        {"language change", "取消", "确定", Answer::RightButton, true,
         [&settingsWindow] {
             // Adding one modulo the language count always picks another language, e.g. with n
             // languages index n - 1 becomes 0.
             const uint shown = LanguageManger::sharedLanguageManger()->uiLanguageIndex();
             settingsWindow.selectLanguageAction(
                 static_cast<int>((shown + 1) % LanguageManger::kUiLanguageCount));
         },
         [&] { return test::readFile(settingsFile) + lifecycle.order; }},
        {"new version", "取消", "确定", Answer::RightButton, true, [] { CheckVersionHelper::showAlert(); },
         [&opener] { return QByteArray::number(opener.opened.size()); }},
        {"Bluetooth access", "不使用", "重新授权", Answer::RightButton, true,
         [&] {
             // Each state is followed by runDue, so the service sees a move from PoweredOn into
             // Unauthorized, which opens the access sheet.
             central.setState(BleCentralState::PoweredOn);
             clock.runDue();
             central.setState(BleCentralState::Unauthorized);
             clock.runDue();
         },
         [&bluetoothSettings] { return QByteArray::number(bluetoothSettings.opened); }},
    };
    for (const Sheet& sheet : sheets) {
        for (const Answer answer : kAllAnswers) {
            SCOPED_TRACE(std::string(sheet.name) + ", " + nameOf(answer));
            // A confirmed deletion empties the table, so one keyword is added back to give the
            // next deletion sheet an id.
            if (test::sqliteCli("select count(*) from FMDBCustomizeCmdList") == "0") {
                bridge->getCustomPortContentWith("voiceSearch/addKeyWord?keyword=music");
            }
            const QByteArray before = sheet.state();
            sheet.show();
            QMessageBox* box = waitForAlert();
            ASSERT_NE(box, nullptr);
            // Titles are translated in the current language, which an earlier language change may
            // have switched, and sorted before the comparison.
            QStringList titles{ui(sheet.left), ui(sheet.right)};
            titles.sort();
            EXPECT_EQ(buttonTitles(box), titles);
            answerSheet(box, answer, ui(sheet.left), ui(sheet.right));
            ASSERT_TRUE(QTest::qWaitFor([] { return test::openAlerts().isEmpty(); }, 2000));
            // E.g. Return on the language sheet must change its state, while Return on the keyword
            // sheet, whose returnChanges is false, must not.
            const bool changes =
                answer == sheet.changing || (answer == Answer::Return && sheet.returnChanges);
            if (changes) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.state() != before; }, 2000));
            } else {
                // A short wait gives a late change time to show before checking that none
                // happened.
                QTest::qWait(100);
                EXPECT_EQ(sheet.state(), before);
            }
        }
    }
    test::clearServiceSetting(CheckVersionHelper::kAppIdKey);
    test::clearServiceSetting(CheckVersionHelper::kStoreUrlKey);
}

TEST(KXAlertViewManager, AnAlertFromAnotherThreadIsShownOnTheMainThread) {
    // The worker asks for the sheet and ends before the check, yet the message box must belong to
    // the application's thread.
    std::unique_ptr<QThread> worker(QThread::create(
        [] { KXAlertViewManager::showSingleBtnAlertViewWithTitle("提示", "from a worker", "好的"); }));
    worker->start();
    worker->wait();
    QMessageBox* alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->thread(), QApplication::instance()->thread());
    // The sheet is closed so that later tests start with no alert open.
    alert->buttons().first()->click();
}
