/*
 * Checks how Configuration reads, writes and repairs its stored values. It goes through the shared
 * instance, the key-value store seam and mm_read, which reads one key back.
 * TestEnvironment::restartProgram reloads the program's state from what reached the disk, so
 * values and their stored types can be compared after a restart. The login test checks that the
 * panel's own start-at-login setting never creates or changes the autostart file used by the
 * shell's LoginItem.
 */
#include "foundation/UserDefaultsHelpers.h"
#include "platform/KeyValueStore.h"
#include "platform/Seam.h"
#include "shell/login/LoginItem.h"
#include "support/TestEnvironment.h"
#include "translate/preferences/Configuration.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using sorvel::Configuration;
using sorvel::mm_read;
using sorvel::test::TestEnvironment;

// Reading the defaults must also store them, except the engine choice and start-at-login, which
// stay absent.
TEST(Configuration, AFreshStoreGetsEveryDefaultButTheEngineChoice) {
    const Configuration& configuration = Configuration::shared();
    EXPECT_FALSE(configuration.autoCopyTranslateResult());
    EXPECT_EQ(configuration.from(), 0u);
    EXPECT_EQ(configuration.to(), 5u);
    EXPECT_FALSE(configuration.isPin());
    EXPECT_FALSE(configuration.isFold());
    EXPECT_TRUE(configuration.translateIdentifier().isNull());
    EXPECT_FALSE(configuration.automaticallyChecksForUpdates());

    TestEnvironment::restartProgram();  // read back what reached the disk, with its types
    struct Stored {
        const char* key;
        QVariant value;
    };
    for (const Stored& stored :
         {Stored{Configuration::kAutoCopyTranslateResultKey, false}, Stored{Configuration::kFromKey, 0},
          Stored{Configuration::kToKey, 5}, Stored{Configuration::kPinKey, false},
          Stored{Configuration::kFoldKey, false}}) {
        const QVariant value = mm_read(stored.key);
        EXPECT_TRUE(value.isValid()) << stored.key;
        EXPECT_EQ(value.toULongLong(), stored.value.toULongLong()) << stored.key;
        // The stored type matters as well as the value: flags must be stored as booleans and the
        // language ids must not be. The check compares only whether each side is a boolean.
        EXPECT_EQ(value.typeId() == QMetaType::Bool, stored.value.typeId() == QMetaType::Bool) << stored.key;
    }
    EXPECT_FALSE(mm_read(Configuration::kTranslateIdentifierKey).isValid());
    EXPECT_FALSE(mm_read(Configuration::kLaunchAtStartupKey).isValid());
}

// Each key gets a value of the wrong type, and synchronize writes them before the shared
// configuration reads them.
TEST(Configuration, ValuesOfTheWrongTypeReadAsDefaultsAndAreReplaced) {
    auto& store = sorvel::Seam<sorvel::KeyValueStore>::get();
    store.setValue(Configuration::kPinKey, "abc");
    // A string is the wrong type even when it holds a number, so "8" reads as the default 5.
    store.setValue(Configuration::kToKey, "8");
    store.setValue(Configuration::kFoldKey, 1);
    store.setValue(Configuration::kTranslateIdentifierKey, 42);
    store.synchronize();
    const Configuration& configuration = Configuration::shared();
    EXPECT_FALSE(configuration.isPin());
    // The wrong value is overwritten in the store with the default, not only hidden by the getter.
    EXPECT_EQ(mm_read(Configuration::kPinKey), QVariant(false));
    EXPECT_EQ(configuration.to(), 5u);
    EXPECT_TRUE(configuration.isFold());  // a number is the right type
    EXPECT_TRUE(configuration.translateIdentifier().isNull());
    // An identifier of the wrong type is removed instead of being replaced by a value.
    EXPECT_FALSE(mm_read(Configuration::kTranslateIdentifierKey).isValid());
}

TEST(Configuration, PanelStateSurvivesARestart) {
    Configuration::shared().setIsPin(true);
    Configuration::shared().setIsFold(true);
    Configuration::shared().setTo(8);
    Configuration::shared().setTranslateIdentifier("baidu");
    TestEnvironment::restartProgram();
    EXPECT_TRUE(Configuration::shared().isPin());
    EXPECT_TRUE(Configuration::shared().isFold());
    EXPECT_EQ(Configuration::shared().to(), 8u);
    EXPECT_EQ(Configuration::shared().translateIdentifier(), "baidu");
    // Setting a null identifier removes the key instead of storing an empty string.
    Configuration::shared().setTranslateIdentifier(QString());
    EXPECT_FALSE(mm_read(Configuration::kTranslateIdentifierKey).isValid());
}

// The setting only changes its own key: turning it on creates no autostart entry, and turning it
// off leaves an existing entry exactly as it was written.
TEST(Configuration, ThePanelsStartAtLoginLeavesTheShellsAutostartEntryAlone) {
    const QString autostart = sorvel::LoginItem::autostartPath();
    Configuration& configuration = Configuration::shared();
    EXPECT_FALSE(configuration.launchAtStartup());
    configuration.setLaunchAtStartup(true);
    EXPECT_TRUE(configuration.launchAtStartup());
    EXPECT_FALSE(QFile::exists(autostart));

    ASSERT_TRUE(QDir().mkpath(QFileInfo(autostart).path()));
    QFile entry(autostart);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nName=Sorvel\n");
    entry.close();
    configuration.setLaunchAtStartup(false);
    EXPECT_FALSE(configuration.launchAtStartup());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_EQ(entry.readAll(), "[Desktop Entry]\nName=Sorvel\n");

    // A string "YES" is not a boolean, so it reads as false.
    sorvel::Seam<sorvel::KeyValueStore>::get().setValue(Configuration::kLaunchAtStartupKey, "YES");
    EXPECT_FALSE(configuration.launchAtStartup());
}
