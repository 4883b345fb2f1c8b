#include "fakes/VirtualScheduler.h"
#include "platform/Seam.h"
#include "shell/services/AppDelegate.h"
#include "shell/services/KXAlertViewManager.h"
#include "shell/services/KXToastManager.h"
#include "support/AlertWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace sorvel;
using test::buttonTitles;
using test::waitForAlert;

TEST(KXToastManager, ALaterTextReplacesAtOnceAndRestartsTheFullTime) {
    auto& clock = Seam<Scheduler>::install(std::make_unique<test::VirtualScheduler>());
    KXToastManager* toast = KXToastManager::sharedKXToastManager();
    toast->showText("复制成功");
    EXPECT_TRUE(toast->window()->isVisible());
    EXPECT_EQ(toast->textBtn()->text(), "复制成功");

    clock.advance(1000);
    toast->showText("当前已是最新版本, and a longer text than the panel is wide");
    EXPECT_EQ(toast->textBtn()->text(), "当前已是最新版本, and a longer text than the panel is wide");
    EXPECT_EQ(toast->window()->size(), QSize(200, 100));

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

TEST(KXAlertViewManager, TwoButtonsAnswerByPositionOnTheHomeWindow) {
    struct Case {
        QString press;
        int response;
    };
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
    single->buttons().first()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return response == 1000; }, 2000));

    KXAlertViewManager::showDoubleBtnAlertViewWithTitle("提示", "right only", "", "确定");
    QMessageBox* rightOnly = waitForAlert();
    ASSERT_NE(rightOnly, nullptr);
    EXPECT_EQ(buttonTitles(rightOnly), QStringList{"确定"});
    rightOnly->buttons().first()->click();  // no completion: ends normally
    EXPECT_TRUE(QTest::qWaitFor([&] { return waitForAlert() == nullptr; }, 2000));
}

TEST(KXAlertViewManager, AnAlertFromAnotherThreadIsShownOnTheMainThread) {
    std::unique_ptr<QThread> worker(QThread::create(
        [] { KXAlertViewManager::showSingleBtnAlertViewWithTitle("提示", "from a worker", "好的"); }));
    worker->start();
    worker->wait();
    QMessageBox* alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->thread(), QApplication::instance()->thread());
    alert->buttons().first()->click();
}
