#include "platform/Log.h"
#include "platform/linux/LinuxSystemLocale.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

TEST(Log, LinesHaveBuildTimeFunctionLineAndMessage) {
    QStringList lines;
    sorvel::log::setSinkForTesting([&](const QString& line) { lines << line; });
    KXLog("uuid:%1 %2 %3", QString("a%2b"), 42, true);
    ASSERT_EQ(lines.size(), 1);
    const QRegularExpression form(
        R"(^\[\w{3} [ \d]\d \d{4} \d\d:\d\d:\d\d\] TestBody \[第\d+行\] uuid:a%2b 42 YES\n$)");
    EXPECT_TRUE(form.match(lines.first()).hasMatch()) << qPrintable(lines.first());
}

TEST(LinuxSystemLocale, ChineseGetsItsScriptFromTheTerritory) {
    struct Case {
        const char* name;
        const char* tag;
    };
    const Case cases[] = {{"zh_CN.UTF-8", "zh-Hans-CN"}, {"zh_TW.UTF-8", "zh-Hant-TW"},
                          {"zh_HK", "zh-Hant-HK"},       {"zh_SG", "zh-Hans-SG"},
                          {"en_GB.UTF-8", "en-GB"},      {"de_DE@euro", "de-DE"},
                          {"ja_JP.UTF-8", "ja-JP"}};
    for (const Case& c : cases) {
        EXPECT_EQ(sorvel::LinuxSystemLocale::tagWithScript(c.name), c.tag) << c.name;
    }
}

TEST(LinuxSystemLocale, ReadsLanguageThenLang) {
    qputenv("LANGUAGE", "zh_CN:en_US");
    qputenv("LC_ALL", "");
    qputenv("LC_MESSAGES", "");
    qputenv("LANG", "de_DE.UTF-8");
    EXPECT_EQ(sorvel::LinuxSystemLocale().preferredLanguages(),
              (QStringList{"zh-Hans-CN", "en-US", "de-DE"}));
    qputenv("LANGUAGE", "");
    qputenv("LANG", "C.UTF-8");
    EXPECT_EQ(sorvel::LinuxSystemLocale().preferredLanguages(), QStringList{"en-US"});
}
