#include "platform/ServiceSettings.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using sorvel::ServiceSettings;

namespace {
QString writeIni(const QByteArray& content, QFileDevice::Permissions permissions) {
    const QString dir = sorvel::test::TestEnvironment::configDir();
    QDir().mkpath(dir);
    const QString path = dir + "/services.ini";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QFile::setPermissions(path, permissions);
    return path;
}
const QByteArray kIni =
    "[baidu]\napp_id = 2015063000000001\nsecret_key=12345678\n[backend]\nbase_url=http://127.0.0.1:1\n";
}  // namespace

TEST(ServiceSettings, ReadsAPrivateFileAndTheEnvironmentWins) {
    const QString path = writeIni(kIni, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QProcessEnvironment environment;
    environment.insert("SORVEL_BACKEND_BASE_URL", "http://127.0.0.1:2");
    const ServiceSettings settings(path, environment);
    EXPECT_TRUE(settings.fileProblem().isEmpty());
    EXPECT_EQ(settings.value("baidu/app_id"), "2015063000000001");
    EXPECT_EQ(settings.value("baidu/secret_key"), "12345678");
    EXPECT_EQ(settings.value("backend/base_url"), "http://127.0.0.1:2");
    EXPECT_EQ(settings.firstMissing({"baidu/app_id", "ocr/client_id", "ocr/client_secret"}), "ocr/client_id");
}

TEST(ServiceSettings, RefusesAFileThatOthersCanRead) {
    const QString path =
        writeIni(kIni, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    const ServiceSettings settings(path, QProcessEnvironment());
    EXPECT_FALSE(settings.has("baidu/secret_key"));
    EXPECT_TRUE(settings.fileProblem().contains("chmod 600"));
    EXPECT_FALSE(settings.fileProblem().contains("12345678"));
}

TEST(ServiceSettings, AMissingFileLeavesEverySettingEmpty) {
    const ServiceSettings settings(sorvel::test::TestEnvironment::configDir() + "/none.ini",
                                   QProcessEnvironment());
    EXPECT_TRUE(settings.fileProblem().isEmpty());
    EXPECT_FALSE(settings.has("baidu/app_id"));
    EXPECT_EQ(ServiceSettings::environmentName("aiui/api-key"), "SORVEL_AIUI_API_KEY");
}
