/*
 * Tests check log lines and system locale tags. Log lines take their time from the Scheduler
 * installed as a seam, with a virtual clock in the test, except on other threads.
 * LinuxSystemLocale turns POSIX locale names into language tags and reads them from the
 * environment.
 */
#include "fakes/VirtualScheduler.h"
#include "platform/Log.h"
#include "platform/Seam.h"
#include "platform/linux/LinuxSystemLocale.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <memory>
#include <thread>

TEST(Log, LinesStartWithTheLocalTimeOfTheEventThenFunctionLineAndMessage) {
    // The virtual clock starts 10 ms before midnight. Advancing it by 15 ms puts the second line
    // at 5 ms past midnight on the next day.
    auto& clock = sorvel::Seam<sorvel::Scheduler>::install(std::make_unique<sorvel::test::VirtualScheduler>(
        QDateTime(QDate(2026, 3, 4), QTime(23, 59, 59, 990))));
    QStringList lines;
    sorvel::log::setSinkForTesting([&](const QString& line) { lines << line; });
    // The %2 inside the text argument must stay as it is, not be filled in again, and true is
    // written as YES.
    KXLog("uuid:%1 %2 %3", QString("a%2b"), 42, true);
    clock.advance(15);
    KXLog("later");
    // Another thread reads the system clock: the Scheduler belongs to the main thread.
    std::thread([] { KXLog("from a worker"); }).join();
    sorvel::log::setSinkForTesting(nullptr);

    ASSERT_EQ(lines.size(), 3);
    const QRegularExpression form(
        R"(^\[2026-03-04 23:59:59\.990\] TestBody \[第\d+行\] uuid:a%2b 42 YES\n$)");
    EXPECT_TRUE(form.match(lines[0]).hasMatch()) << qPrintable(lines[0]);
    EXPECT_TRUE(lines[1].startsWith("[2026-03-05 00:00:00.005] TestBody [第")) << qPrintable(lines[1]);
    // The worker's timestamp, characters 1 to 23, must parse and lie within 60 s of the real
    // current time.
    const QDateTime workerTime =
        QDateTime::fromString(lines[2].mid(1, 23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    ASSERT_TRUE(workerTime.isValid()) << qPrintable(lines[2]);
    EXPECT_LT(qAbs(workerTime.secsTo(QDateTime::currentDateTime())), 60) << qPrintable(lines[2]);
}

TEST(LinuxSystemLocale, ChineseGetsItsScriptFromTheTerritory) {
    struct Case {
        const char* name;
        const char* tag;
    };
    // For zh, CN and SG give Hans and TW and HK give Hant. Encoding and @modifier suffixes are
    // dropped, and other languages get no script.
    const Case cases[] = {{"zh_CN.UTF-8", "zh-Hans-CN"}, {"zh_TW.UTF-8", "zh-Hant-TW"},
                          {"zh_HK", "zh-Hant-HK"},       {"zh_SG", "zh-Hans-SG"},
                          {"en_GB.UTF-8", "en-GB"},      {"de_DE@euro", "de-DE"},
                          {"ja_JP.UTF-8", "ja-JP"}};
    for (const Case& c : cases) {
        EXPECT_EQ(sorvel::LinuxSystemLocale::tagWithScript(c.name), c.tag) << c.name;
    }
}

TEST(LinuxSystemLocale, ReadsLanguageThenLang) {
    // The colon-separated LANGUAGE entries come first, in order, followed by LANG. LC_ALL and
    // LC_MESSAGES are emptied so they play no part.
    qputenv("LANGUAGE", "zh_CN:en_US");
    qputenv("LC_ALL", "");
    qputenv("LC_MESSAGES", "");
    qputenv("LANG", "de_DE.UTF-8");
    EXPECT_EQ(sorvel::LinuxSystemLocale().preferredLanguages(),
              (QStringList{"zh-Hans-CN", "en-US", "de-DE"}));
    qputenv("LANGUAGE", "");
    // With LANGUAGE empty and LANG set to C.UTF-8, the answer is en-US.
    qputenv("LANG", "C.UTF-8");
    EXPECT_EQ(sorvel::LinuxSystemLocale().preferredLanguages(), QStringList{"en-US"});
}
