#include "platform/AppPaths.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include <unistd.h>

using namespace sorvel;

namespace {
// The home folder of this user as getent reads it from the password database.
QString passwordDatabaseHome() {
    QProcess getent;
    getent.start("getent", {"passwd", QString::number(::geteuid())});
    EXPECT_TRUE(getent.waitForFinished(10000));
    const QList<QByteArray> fields = getent.readAllStandardOutput().trimmed().split(':');
    return fields.size() >= 6 ? QString::fromLocal8Bit(fields[5]) : QString();
}

// Sets or unsets environment variables for one scope and puts them back afterwards.
class VariablesForThisScope {
  public:
    ~VariablesForThisScope() {
        for (auto it = saved_.begin(); it != saved_.end(); ++it) {
            qputenv(it.key().constData(), it.value());
        }
    }
    void set(const char* name, const char* value) {
        if (!saved_.contains(name)) {
            saved_.insert(name, qgetenv(name));
        }
        value ? qputenv(name, value) : qunsetenv(name);
    }

  private:
    QMap<QByteArray, QByteArray> saved_;
};
}  // namespace

TEST(AppPaths, WithoutHomeTheFoldersAreBelowTheHomeFolderOfThePasswordDatabase) {
    const QString home = passwordDatabaseHome();
    ASSERT_FALSE(home.isEmpty());
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        VariablesForThisScope variables;
        variables.set("XDG_CONFIG_HOME", nullptr);
        variables.set("XDG_DATA_HOME", nullptr);
        variables.set("HOME", value);
        EXPECT_EQ(AppPaths::configDir(), home + "/.config/sorvel");
        EXPECT_EQ(AppPaths::documentsDir(), home + "/.local/share/sorvel/Documents");
        // The rest of the process (Qt's own paths among them) is given the same folder.
        EXPECT_TRUE(AppPaths::settleHome());
        EXPECT_EQ(QDir::homePath(), home);
    }
}
