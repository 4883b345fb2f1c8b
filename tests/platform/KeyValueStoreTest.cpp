/*
 * Tests check that the JSON settings store gives back each value with the type it was written
 * with, and that changes are batched into one write when the event loop turns. They check that
 * synchronize() reports whether saving works, and that damaged, oversized, blocked or non-regular
 * files leave the store working in memory or set the bad file aside. Most tests open a store on
 * settingsPath(), change it, then open a second store on the same path to see what reached the
 * file. Log lines are caught through the test sink and counted.
 */
#include "platform/JsonKeyValueStore.h"
#include "platform/Log.h"
#include "support/FileWriteCounter.h"
#include "support/OddFiles.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>

using sorvel::JsonKeyValueStore;

namespace {
// Every test uses this one path, so a store and the copy reopened after it read and write the same
// file.
QString settingsPath() {
    return sorvel::test::TestEnvironment::configDir() + "/settings.json";
}
}  // namespace

TEST(JsonKeyValueStore, EveryTypeComesBackAsWrittenAfterARestart) {
    // Each entry is a type whose JSON form could lose its identity: unsigned against signed
    // 64-bit, a 16-bit maximum, 2^53 + 1 (the first integer a double rounds), an empty string,
    // bytes holding zero and 0xFF, and a nested list and map.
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
        // The store lives only inside this block, so its values must reach the file by the time it
        // is destroyed.
        JsonKeyValueStore store(settingsPath());
        for (auto it = written.begin(); it != written.end(); ++it) {
            store.setValue(it.key(), it.value());
        }
    }
    JsonKeyValueStore reopened(settingsPath());
    // The type is checked as well as the value: 5 must come back as unsigned 64-bit, not as an int
    // or a double.
    EXPECT_EQ(reopened.value("unsigned").typeId(), QMetaType::ULongLong);
    EXPECT_EQ(reopened.value("unsigned").toULongLong(), 5u);
    EXPECT_EQ(reopened.value("unsigned16").toUInt(), 0xFFFFu);
    EXPECT_EQ(reopened.value("signed").typeId(), QMetaType::LongLong);
    EXPECT_EQ(reopened.value("signed").toLongLong(), -7);
    // An exact match shows the number never went through a double, which would have rounded it to
    // 2^53.
    EXPECT_EQ(reopened.value("large").toLongLong(), 9007199254740993LL);
    EXPECT_EQ(reopened.value("yes").typeId(), QMetaType::Bool);
    EXPECT_TRUE(reopened.value("yes").toBool());
    EXPECT_EQ(reopened.value("no").typeId(), QMetaType::Bool);
    EXPECT_FALSE(reopened.value("no").toBool());
    EXPECT_EQ(reopened.value("double").typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(reopened.value("double").toDouble(), 1.5);
    EXPECT_EQ(reopened.value("text").toString(), QString("简体中文 \"quoted\""));
    // An empty string is still a stored key, not a missing one.
    EXPECT_TRUE(reopened.contains("empty"));
    EXPECT_EQ(reopened.value("bytes").toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reopened.value("list").toList().size(), 3);
    EXPECT_TRUE(reopened.value("list").toList().at(2).toBool());
    EXPECT_EQ(reopened.value("map").toMap().value("inner").toUInt(), 3u);
    EXPECT_FALSE(reopened.contains("absent"));
}

// Ten set-and-synchronize pairs and a remove must produce exactly one write, made once the event
// loop runs.
TEST(JsonKeyValueStore, ChangesMadeInOneGoAreWrittenOnceWhenTheEventLoopTurns) {
    QDir().mkpath(sorvel::test::TestEnvironment::configDir());
    sorvel::test::FileWriteCounter writes(settingsPath());
    JsonKeyValueStore store(settingsPath());
    for (int i = 0; i < 10; ++i) {
        store.setValue(QString("k%1").arg(i), i);
        // synchronize() answers true here although nothing has been written yet, because no write
        // has failed.
        EXPECT_TRUE(store.synchronize());  // as the program's callers do after every change
    }
    store.remove("k9");
    // Waiting 20 ms lets the event loop turn, and that is when the pending changes go to the file.
    QTest::qWait(20);
    EXPECT_EQ(writes.count(), 1);
    const JsonKeyValueStore reopened(settingsPath());
    EXPECT_EQ(reopened.value("k8").toInt(), 8);
    EXPECT_FALSE(reopened.contains("k9"));

    // Setting the value already stored, with the same type, must not cause another write.
    store.setValue("k1", 1);
    QTest::qWait(20);
    EXPECT_EQ(writes.count(), 1) << "a value that is already stored is not written again";
    // 1u differs from 1 only in type, and that alone counts as a change, so the count rises to 2.
    store.setValue("k1", 1u);
    QTest::qWait(20);
    EXPECT_EQ(writes.count(), 2) << "the same number of another type is a change";
    // The unsigned int was stored as unsigned 64-bit, the same widening seen for quint64 and
    // quint16 above.
    EXPECT_EQ(JsonKeyValueStore(settingsPath()).value("k1").typeId(), QMetaType::ULongLong);
}

TEST(JsonKeyValueStore, WhatWasSetIsOnDiskAfterFlushOrWhenTheStoreGoesAndRemoveForgets) {
    {
        JsonKeyValueStore store(settingsPath());
        store.setValue("a", 1);
        store.setValue("b", 2);
    }  // gone before the event loop turned
    // The store was destroyed before any event-loop turn, so its destruction alone must have
    // written a and b.
    EXPECT_EQ(JsonKeyValueStore(settingsPath()).value("a").toInt(), 1);
    JsonKeyValueStore store(settingsPath());
    store.remove("a");
    // flush() writes now instead of waiting for the event loop and reports whether the write
    // succeeded.
    EXPECT_TRUE(store.flush());
    const JsonKeyValueStore reopened(settingsPath());
    EXPECT_FALSE(reopened.contains("a"));
    EXPECT_EQ(reopened.value("b").toInt(), 2);
    // No temporary files are left beside the settings file.
    EXPECT_EQ(QDir(sorvel::test::TestEnvironment::configDir()).entryList(QDir::Files),
              QStringList{"settings.json"});
}

// synchronize() does not write: it tells whether the settings are being saved, and so answers false after a
// write failed until a later write has saved everything.
TEST(JsonKeyValueStore, SynchronizeAnswersFalseAfterAFailedWriteUntilAWriteSucceeds) {
    QStringList lines;
    sorvel::log::setSinkForTesting([&lines](const QString& line) { lines << line; });
    JsonKeyValueStore store(settingsPath());
    store.setValue("a", 1);
    // With an ordinary file, flush() succeeds and synchronize() then answers true.
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(store.synchronize());
    // A folder in the file's place: the file cannot be replaced.
    ASSERT_TRUE(QFile::remove(settingsPath()));
    // Remove the file, then make a folder of the same name, so the next write cannot replace it.
    ASSERT_TRUE(QDir().mkdir(settingsPath()));
    store.setValue("b", 2);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.synchronize());
    // The failure is logged exactly once.
    EXPECT_EQ(lines.filter("cannot write the settings file").size(), 1) << lines.join("").toStdString();

    // With the folder gone, writes can succeed again.
    ASSERT_TRUE(QDir().rmdir(settingsPath()));
    store.setValue("c", 3);
    // c is waiting for the event loop, so no write has been tried since the failure and
    // synchronize() still reports it.
    EXPECT_FALSE(store.synchronize()) << "asked before the next write, it still answers for the failed one";
    QTest::qWait(20);
    // After the event loop turns the write succeeds, and b, kept in memory through the failure, is
    // saved together with c.
    EXPECT_TRUE(store.synchronize());
    const JsonKeyValueStore reopened(settingsPath());
    EXPECT_EQ(reopened.value("a").toInt(), 1);
    EXPECT_EQ(reopened.value("b").toInt(), 2);
    EXPECT_EQ(reopened.value("c").toInt(), 3);
}

TEST(JsonKeyValueStore, ADamagedFileIsKeptAsideAndTheDefaultsApply) {
    QDir().mkpath(sorvel::test::TestEnvironment::configDir());
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The JSON stops in the middle of an object, so it cannot be parsed.
    file.write("{\"values\": {\"a\": ");
    file.close();

    // Opening the store moves the damaged content aside under a settings.json.damaged-* name and
    // starts with no values.
    JsonKeyValueStore store(settingsPath());
    EXPECT_FALSE(store.contains("a"));
    const QStringList kept =
        QDir(sorvel::test::TestEnvironment::configDir()).entryList({"settings.json.damaged-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    // The store can still save afterwards, to a new file at the original path.
    store.setValue("b", true);
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(JsonKeyValueStore(settingsPath()).value("b").toBool());
}

TEST(JsonKeyValueStore, UnknownTagsAreSkippedWithoutLosingTheRest) {
    QDir().mkpath(sorvel::test::TestEnvironment::configDir());
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each stored value is an object with a tag t and a value v, and an unknown tag drops only
    // that key. A uint is written as text, so "9" reads back as 9.
    file.write(R"({"version":1,"values":{"odd":{"t":"colour","v":1},"ok":{"t":"uint","v":"9"}}})");
    file.close();
    JsonKeyValueStore store(settingsPath());
    EXPECT_FALSE(store.contains("odd"));
    EXPECT_EQ(store.value("ok").toUInt(), 9u);
}

namespace {
// ASSERT_TRUE only leaves this helper, not the calling test, and the file is closed when QFile
// goes out of scope.
void writeSettingsFile(const QByteArray& content) {
    QDir().mkpath(sorvel::test::TestEnvironment::configDir());
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}
}  // namespace

// The three stores are opened within the same second, yet each damaged file must end up under a
// name of its own.
TEST(JsonKeyValueStore, DamagedFilesOfTheSameSecondAreEachKeptUnderAFreeName) {
    QStringList lines;
    sorvel::log::setSinkForTesting([&lines](const QString& line) { lines << line; });
    // Three kinds of damage: JSON cut short, text that is not JSON, and valid JSON that is an
    // array instead of an object.
    const QList<QByteArray> damaged{"{\"values\": ", "not json", "[1, 2]"};
    for (const QByteArray& content : damaged) {
        writeSettingsFile(content);
        JsonKeyValueStore store(settingsPath());
        // Once the damaged content is set aside, the store still keeps its settings on disk.
        EXPECT_TRUE(store.isKeptOnDisk());
    }
    const QDir folder(sorvel::test::TestEnvironment::configDir());
    QStringList kept = folder.entryList({"settings.json.damaged-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), damaged.size()) << kept.join(", ").toStdString();
    QList<QByteArray> contents;
    for (const QString& name : kept) {
        // Each file set aside is read, and exactly one log line must name it.
        contents << sorvel::test::readFile(folder.filePath(name));
        // Each log line names the file the content really went to.
        EXPECT_EQ(lines.filter(name + " and the defaults apply").size(), 1) << lines.join("").toStdString();
    }
    // Each damaged content must be found in one of the files set aside, so none was overwritten by
    // a later one.
    for (const QByteArray& content : damaged) {
        EXPECT_TRUE(contents.contains(content)) << content.toStdString();
    }
}

TEST(JsonKeyValueStore, WithoutItsFolderTheSettingsLiveInMemoryAndNothingIsWrittenElsewhere) {
    QStringList lines;
    sorvel::log::setSinkForTesting([&lines](const QString& line) { lines << line; });
    // The configuration folder's parent is a plain file, so the folder cannot be made.
    const QString blocker = sorvel::test::TestEnvironment::home() + "/blocked";
    // An empty settings file in the usual folder. The store below is opened on a different path.
    writeSettingsFile({});  // makes the usual folder, which must stay untouched
    // An empty plain file named blocked, so the folder blocked/sorvel cannot be made.
    QFile(blocker).open(QIODevice::WriteOnly);
    const QString path = blocker + "/sorvel/settings.json";

    JsonKeyValueStore store(path);
    store.setValue("a", 1);
    EXPECT_EQ(store.value("a").toInt(), 1);
    // The value can be read from memory, but isKeptOnDisk(), synchronize() and flush() all answer
    // false.
    EXPECT_FALSE(store.isKeptOnDisk());
    EXPECT_FALSE(store.synchronize());
    EXPECT_FALSE(store.flush());
    // No settings file appears at the root of the filesystem, and the blocking file stays empty.
    EXPECT_FALSE(QFile::exists("/settings.json"));
    EXPECT_EQ(sorvel::test::readFile(blocker), QByteArray());
    // The problem is logged exactly once.
    EXPECT_EQ(lines.filter("settings cannot be kept").size(), 1) << lines.join("").toStdString();
}

TEST(JsonKeyValueStore, AValueThatDoesNotMatchItsTypeIsLeftOutAndLoggedSoItsDefaultApplies) {
    QStringList lines;
    sorvel::log::setSinkForTesting([&lines](const QString& line) { lines << line; });
    // Each bad key pairs a tag with a value of the wrong form: text that is not a number, a
    // negative uint, a string for bool and for double, a number for string, and a list with one
    // bad item. "ok" shows the accepted form, where an int is the text "-7".
    writeSettingsFile(R"({"version":1,"values":{
        "int":{"t":"int","v":"seven"}, "uint":{"t":"uint","v":"-1"}, "bool":{"t":"bool","v":"yes"},
        "double":{"t":"double","v":"1.5"}, "string":{"t":"string","v":3},
        "list":{"t":"list","v":[{"t":"int","v":"x"}]}, "ok":{"t":"int","v":"-7"}}})");
    JsonKeyValueStore store(settingsPath());
    for (const char* key : {"int", "uint", "bool", "double", "string", "list"}) {
        EXPECT_FALSE(store.contains(key)) << key;
        // Each dropped key is named, in quotes, in exactly one log line. One bad item drops the
        // whole list.
        EXPECT_EQ(lines.filter(QString("\"%1\"").arg(key)).size(), 1) << key;
    }
    EXPECT_EQ(store.value("ok").toLongLong(), -7);
}

TEST(JsonKeyValueStore, TheFolderAndTheFileArePrivateUnderUmask022) {
    // Under umask 022, files would usually be created 0644 and folders 0755. The store must still
    // make the file 0600 and its folder 0700.
    const mode_t previous = ::umask(022);
    {
        JsonKeyValueStore store(settingsPath());
        store.setValue("a", 1);
    }
    ::umask(previous);
    EXPECT_EQ(sorvel::test::unixMode(settingsPath()), 0600);
    EXPECT_EQ(sorvel::test::unixMode(sorvel::test::TestEnvironment::configDir()), 0700);
}

TEST(JsonKeyValueStore, ANamedPipeOrALinkToADeviceInPlaceOfTheFileIsLeftAloneAndTheSettingsKeptInMemory) {
    using namespace sorvel::test;
    QDir().mkpath(TestEnvironment::configDir());
    const QString device = TestEnvironment::home() + "/zero";
    // Each case gives the expected fileKind() result and a function that puts that kind of file at
    // the settings path.
    struct Case {
        const char* kind;
        std::function<bool()> make;
    };
    const QList<Case> cases{
        {"fifo", [] { return makeFifo(settingsPath()); }},
        {"link", [&] { return makeZeroDevice(device) && QFile::link(device, settingsPath()); }},
    };
    for (const Case& c : cases) {
        QStringList lines;
        sorvel::log::setSinkForTesting([&lines](const QString& line) { lines << line; });
        // The path is cleared first, because the previous case left its special file there.
        QFile::remove(settingsPath());
        ASSERT_TRUE(c.make()) << c.kind << ": " << std::strerror(errno);
        const FifoRelease release(settingsPath(), 5000);
        QElapsedTimer timer;
        timer.start();
        JsonKeyValueStore store(settingsPath());
        // Opening the store must take less than 4000 ms, so it did not wait on the pipe or the
        // device.
        EXPECT_LT(timer.elapsed(), 4000) << c.kind << " stalled the store";
        // The store works in memory only: the value can be read, but synchronize() and flush()
        // answer false.
        EXPECT_FALSE(store.isKeptOnDisk()) << c.kind;
        store.setValue("a", 1);
        EXPECT_EQ(store.value("a").toInt(), 1);
        EXPECT_FALSE(store.synchronize()) << c.kind;
        EXPECT_FALSE(store.flush());
        // The special file is still there and of the same kind, so the store neither replaced nor
        // removed it.
        EXPECT_EQ(fileKind(settingsPath()), c.kind);
        EXPECT_EQ(lines.filter(settingsPath() + " is not a regular file; ignored").size(), 1)
            << lines.join("\n").toStdString();
        // The folder holds nothing but that file: no temporary file and no damaged file was left
        // beside it.
        EXPECT_EQ(QDir(TestEnvironment::configDir())
                      .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"settings.json"});
    }
    // The device keeps mode 0666, so the store did not change permissions by following the link.
    EXPECT_EQ(unixMode(device), 0666);
    EXPECT_EQ(fileKind(device), "device");
}

TEST(JsonKeyValueStore, AFileOfMoreThanSixteenMebibytesIsKeptAsideAsDamaged) {
    // The filler alone is 16 × 1024 × 1024 = 16,777,216 bytes, so the whole file is over sixteen
    // mebibytes.
    const QByteArray filler(16 * 1024 * 1024, 'x');
    writeSettingsFile(R"({"version":1,"values":{"big":{"t":"string","v":")" + filler + R"("}}})");
    JsonKeyValueStore store(settingsPath());
    EXPECT_FALSE(store.contains("big"));
    const QDir folder(sorvel::test::TestEnvironment::configDir());
    const QStringList kept = folder.entryList({"settings.json.damaged-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    // The file set aside is larger than the filler, so the whole content was moved aside, not cut
    // short.
    EXPECT_GT(QFileInfo(folder.filePath(kept[0])).size(), filler.size());
    store.setValue("b", true);
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(JsonKeyValueStore(settingsPath()).value("b").toBool());
}

TEST(JsonKeyValueStore, TemporaryFilesThatAnInterruptedWriteLeftAreRemovedAtStart) {
    writeSettingsFile(R"({"version":1,"values":{"a":{"t":"int","v":"1"}}})");
    const QString folder = sorvel::test::TestEnvironment::configDir();
    // Leftovers are named settings.json followed by a dot and six characters, and these must be
    // removed when the store opens.
    for (const char* leftover : {"settings.json.Ab12Cd", "settings.json.zzzzzz"}) {
        sorvel::test::writeFile(folder + "/" + leftover, "{\"version\":1,\"val");
    }
    // Each of these differs from a leftover name: another base name, only five characters, the
    // suffix bak, or a damaged-* name. All must stay.
    const QStringList others{"other.json.Ab12Cd", "settings.json.Ab12C", "settings.json.bak",
                             "settings.json.damaged-20261215084700"};
    for (const QString& name : others) {
        sorvel::test::writeFile(folder + "/" + name, "kept");
    }
    const JsonKeyValueStore store(settingsPath());
    EXPECT_EQ(store.value("a").toInt(), 1);
    QStringList expected = others;
    expected << "settings.json";
    expected.sort();
    // After opening, the folder holds exactly the other files plus settings.json.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
}
