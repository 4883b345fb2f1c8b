#include "platform/JsonKeyValueStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

using sorvel::JsonKeyValueStore;

namespace {
QString settingsPath() {
    return sorvel::test::TestEnvironment::configDir() + "/settings.json";
}
}  // namespace

TEST(JsonKeyValueStore, EveryTypeComesBackAsWrittenAfterARestart) {
    const QVariantMap written{
        {"unsigned", QVariant::fromValue<quint64>(5)},
        {"unsigned16", QVariant::fromValue<quint16>(0xFFFF)},
        {"signed", QVariant::fromValue<qint64>(-7)},
        {"large", QVariant::fromValue<qint64>(9007199254740993LL)},  // not exact as a double
        {"yes", true},
        {"no", false},
        {"double", 1.5},
        {"text", QString("简体中文 \"quoted\"")},
        {"empty", QString()},
        {"bytes", QByteArray("\x00\x01\xff", 3)},
        {"list", QVariantList{QString("a"), 2, true}},
        {"map", QVariantMap{{"inner", QVariant::fromValue<quint32>(3)}}},
    };
    {
        JsonKeyValueStore store(settingsPath());
        for (auto it = written.begin(); it != written.end(); ++it) {
            store.setValue(it.key(), it.value());
        }
    }
    JsonKeyValueStore reopened(settingsPath());
    EXPECT_EQ(reopened.value("unsigned").typeId(), QMetaType::ULongLong);
    EXPECT_EQ(reopened.value("unsigned").toULongLong(), 5u);
    EXPECT_EQ(reopened.value("unsigned16").toUInt(), 0xFFFFu);
    EXPECT_EQ(reopened.value("signed").typeId(), QMetaType::LongLong);
    EXPECT_EQ(reopened.value("signed").toLongLong(), -7);
    EXPECT_EQ(reopened.value("large").toLongLong(), 9007199254740993LL);
    EXPECT_EQ(reopened.value("yes").typeId(), QMetaType::Bool);
    EXPECT_TRUE(reopened.value("yes").toBool());
    EXPECT_EQ(reopened.value("no").typeId(), QMetaType::Bool);
    EXPECT_FALSE(reopened.value("no").toBool());
    EXPECT_EQ(reopened.value("double").typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(reopened.value("double").toDouble(), 1.5);
    EXPECT_EQ(reopened.value("text").toString(), QString("简体中文 \"quoted\""));
    EXPECT_TRUE(reopened.contains("empty"));
    EXPECT_EQ(reopened.value("bytes").toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reopened.value("list").toList().size(), 3);
    EXPECT_TRUE(reopened.value("list").toList().at(2).toBool());
    EXPECT_EQ(reopened.value("map").toMap().value("inner").toUInt(), 3u);
    EXPECT_FALSE(reopened.contains("absent"));
}

TEST(JsonKeyValueStore, EverySetIsOnDiskAtOnceAndRemoveForgets) {
    JsonKeyValueStore store(settingsPath());
    store.setValue("a", 1);
    EXPECT_EQ(JsonKeyValueStore(settingsPath()).value("a").toInt(), 1);
    store.remove("a");
    EXPECT_FALSE(JsonKeyValueStore(settingsPath()).contains("a"));
    EXPECT_TRUE(store.synchronize());
    // No temporary files are left beside the settings file.
    EXPECT_EQ(QDir(sorvel::test::TestEnvironment::configDir()).entryList(QDir::Files),
              QStringList{"settings.json"});
}

TEST(JsonKeyValueStore, ADamagedFileIsKeptAsideAndTheDefaultsApply) {
    QDir().mkpath(sorvel::test::TestEnvironment::configDir());
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"values\": {\"a\": ");
    file.close();

    JsonKeyValueStore store(settingsPath());
    EXPECT_FALSE(store.contains("a"));
    const QStringList kept =
        QDir(sorvel::test::TestEnvironment::configDir()).entryList({"settings.json.damaged-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    store.setValue("b", true);
    EXPECT_TRUE(JsonKeyValueStore(settingsPath()).value("b").toBool());
}

TEST(JsonKeyValueStore, UnknownTagsAreSkippedWithoutLosingTheRest) {
    QDir().mkpath(sorvel::test::TestEnvironment::configDir());
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"version":1,"values":{"odd":{"t":"colour","v":1},"ok":{"t":"uint","v":"9"}}})");
    file.close();
    JsonKeyValueStore store(settingsPath());
    EXPECT_FALSE(store.contains("odd"));
    EXPECT_EQ(store.value("ok").toUInt(), 9u);
}
