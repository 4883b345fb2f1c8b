#include "foundation/LanguageManger.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/ServiceSettings.h"
#include "shell/web/LocalNoticePage.h"
#include "support/OddFiles.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/stat.h>

namespace sorvel {
namespace {

// A services.ini that other users can read, or that is no regular file, is ignored as a whole. The notice in
// place of the device pages then says so and why, in the interface language, instead of asking for a base_url
// that the file may well hold.
TEST(LocalNoticePage, AnIgnoredServicesFileIsNamedWithItsCauseInEveryInterfaceLanguage) {
    const QString ini = ServiceSettings::defaultIniPath();
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* cause;
        QString fix;  // a text of the notice that does not depend on the language
    };
    const Case cases[] = {
        {"readable by others",
         [&] {
             test::writeFile(ini, "[web_host]\nbase_url=https://pages.example\n");
             ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0644), 0);
         },
         "%1 可被其他用户读取。由于其中含有密钥，其全部设置（包括 [web_host] 一节的 base_url）均未被使用。"
         "请运行 chmod 600 %1，然后重新启动本程序。",
         "chmod 600 " + ini},
        {"named pipe",
         [&] {
             QFile::remove(ini);
             ASSERT_TRUE(test::makeFifo(ini));
         },
         "%1 不是普通文件，因此未被读取。请将其换成普通文件，然后重新启动本程序。", ini},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const test::FifoRelease release(ini, 5000);
        test::TestEnvironment::restartProgram();  // the settings are read once, at the first use
        for (uint row = 0; row < LanguageManger::kUiLanguageCount; ++row) {
            LanguageManger::sharedLanguageManger()->setUiLanguageIndex(row);
            const QString code = LanguageManger::sharedLanguageManger()->readUILanguageCode();
            SCOPED_TRACE(code.toStdString());
            const QHash<QString, QString> table = XRLLocalizedString::tableForLanguage(code);
            const QString page = LocalNoticePage::html(LocalNoticePage::Reason::NotConfigured, {});
            ASSERT_TRUE(table.contains(QString::fromUtf8(c.cause)));
            EXPECT_TRUE(page.contains(table.value(QStringLiteral("服务设置文件已被忽略")).toHtmlEscaped()))
                << page.toStdString();
            EXPECT_TRUE(page.contains(table.value(QString::fromUtf8(c.cause)).arg(ini)))
                << page.toStdString();
            EXPECT_TRUE(page.contains(c.fix));
            EXPECT_FALSE(page.contains(table.value(QStringLiteral("未设置设备页面的网页地址"))));
        }
        QFile::remove(ini);
    }
    // A file that was read, or none, leaves the notice asking for the address.
    test::TestEnvironment::restartProgram();
    const QString code = LanguageManger::sharedLanguageManger()->readUILanguageCode();
    const QString page = LocalNoticePage::html(LocalNoticePage::Reason::NotConfigured, {});
    EXPECT_TRUE(page.contains(
        XRLLocalizedString::tableForLanguage(code).value(QStringLiteral("未设置设备页面的网页地址"))))
        << page.toStdString();
}

}  // namespace
}  // namespace sorvel
