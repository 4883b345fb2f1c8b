/*
 * Tests the mouse record and the user preferences held by the shared KXUserInfoData object, as
 * stored in a key-value store reached through Seam<KeyValueStore>. Some tests use the store that
 * the test environment provides. Others install a MemoryKeyValueStore, which counts writes and
 * synchronisations per key, or plant values in it directly to bypass the setters.
 * TestEnvironment::restartProgram() separates the values that come back from the store from those
 * held only in memory. After each restart the shared object is fetched again.
 */
#include "fakes/MemoryKeyValueStore.h"
#include "foundation/KXMouseInfoItem.h"
#include "foundation/KXUserInfoData.h"
#include "platform/Seam.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using sorvel::KeyValueStore;
using sorvel::KXMouseInfoItem;
using sorvel::KXUserInfoData;
using sorvel::Seam;
using sorvel::test::MemoryKeyValueStore;
using sorvel::test::TestEnvironment;

namespace {
// Fetches the record through the shared KXUserInfoData on each call, so a test that calls it after
// a restart reads the record held by the object in use then.
KXMouseInfoItem* record() {
    return KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
}
// Installs a fresh in-memory store and returns it, so a test can count writes per key and plant
// stored values without going through the record's setters.
MemoryKeyValueStore& useMemoryDefaults() {
    return Seam<KeyValueStore>::install(std::make_unique<MemoryKeyValueStore>());
}
}  // namespace

// With nothing stored, each checked number reads zero except type, which reads 2. The serial
// number is a null QString, not an empty one.
TEST(KXMouseInfoItem, EmptyDefaultsGiveTheKnownNothingValues) {
    KXMouseInfoItem* item = record();
    EXPECT_EQ(item->type(), 2);
    EXPECT_EQ(item->devieType(), 0);
    EXPECT_EQ(item->dpi(), 0);
    EXPECT_EQ(item->vid(), 0);
    EXPECT_EQ(item->pid(), 0);
    EXPECT_EQ(item->led(), 0);
    EXPECT_EQ(item->power(), 0.0);
    EXPECT_EQ(item->deviceConnectionMode(), 0);
    EXPECT_EQ(item->deviceNum(), 0);
    EXPECT_TRUE(item->sn().isNull());
    EXPECT_EQ(record(), item) << "the record is created once and kept";
}

// Sets every field and then restarts. vid, pid, type, devieType, dpi, led and power come back from
// the store. sn, deviceNum, deviceConnectionMode and softwareVersion fall back to their empty
// values.
TEST(KXMouseInfoItem, PersistedFieldsSurviveARestartAndMemoryFieldsDoNot) {
    KXMouseInfoItem* item = record();
    item->setVid(0x248A);
    item->setPid(0xFFFF);
    item->setType(6);
    item->setDevieType(6);
    item->setDpi(34);
    item->setLed(3);
    item->setPower(87.5);
    item->setSn("kxwo1a00aabbccdd");
    item->setDeviceNum(265);
    item->setDeviceConnectionMode(3);
    item->setSoftwareVersion("1.0.7");

    TestEnvironment::restartProgram();
    item = record();
    EXPECT_EQ(item->vid(), 0x248A);
    EXPECT_EQ(item->pid(), 0xFFFF);
    EXPECT_EQ(item->type(), 6) << "the last mouse's sensor type before any mouse reports";
    EXPECT_EQ(item->devieType(), 6);
    EXPECT_EQ(item->dpi(), 34);
    EXPECT_EQ(item->led(), 3);
    EXPECT_DOUBLE_EQ(item->power(), 87.5);
    // A null serial after setting one shows that sn was kept only in the memory of the run before
    // the restart.
    EXPECT_TRUE(item->sn().isNull());
    EXPECT_EQ(item->deviceNum(), 0);
    EXPECT_EQ(item->deviceConnectionMode(), 0);
    EXPECT_TRUE(item->softwareVersion().isNull());
}

// Writes are counted per key: two equal setType calls give one write, and changing the value gives
// a second.
TEST(KXMouseInfoItem, SettersWriteOnlyWhenTheValueChanges) {
    MemoryKeyValueStore& store = useMemoryDefaults();
    KXMouseInfoItem* item = record();
    item->setType(6);
    item->setType(6);
    EXPECT_EQ(store.writes(KXMouseInfoItem::kTypeKey), 1);
    item->setType(7);
    EXPECT_EQ(store.writes(KXMouseInfoItem::kTypeKey), 2);

    // The links report the same values with every report: only a change reaches the user defaults.
    item->setDpi(34);
    item->setDpi(34);
    item->setVid(1);
    item->setVid(1);
    EXPECT_EQ(store.writes(KXMouseInfoItem::kDpiKey), 1);
    EXPECT_EQ(store.writes(KXMouseInfoItem::kVidKey), 1);
    item->setVid(2);
    EXPECT_EQ(store.writes(KXMouseInfoItem::kVidKey), 2);
    // The five are one per counted write: type 6, type 7, dpi 34, vid 1 and vid 2. The repeated
    // calls add none.
    EXPECT_EQ(store.synchronizations(), 5) << "every write is synchronised";
    // vid is stored as an unsigned 16-bit value rather than a wider integer type.
    EXPECT_EQ(store.value(KXMouseInfoItem::kVidKey).typeId(), QMetaType::UShort);
}

TEST(KXMouseInfoItem, GettersPreferAReportedValueAboveZeroOverTheStoredOne) {
    MemoryKeyValueStore& store = useMemoryDefaults();
    KXMouseInfoItem* item = record();
    item->setDpi(1600);
    // Planted straight into the store, bypassing the setter, so the stored and reported values
    // differ.
    store.setValue(KXMouseInfoItem::kDpiKey, QVariant::fromValue<qint64>(800));
    EXPECT_EQ(item->dpi(), 1600);

    // Zero counts as no reported value, so the getter reads the store. That first gives the 0 just
    // written, then the 800 planted afterwards.
    item->setDpi(0);
    EXPECT_EQ(item->dpi(), 0) << "the stored value just written";
    store.setValue(KXMouseInfoItem::kDpiKey, QVariant::fromValue<qint64>(800));
    EXPECT_EQ(item->dpi(), 800);

    // vid, pid, led and power never keep a value of their own.
    item->setLed(5);
    // led reads the store on each get, so the 9 planted after setLed(5) is returned.
    store.setValue(KXMouseInfoItem::kLedKey, QVariant::fromValue<qint64>(9));
    EXPECT_EQ(item->led(), 9);
}

// The client ID is 32 lowercase hex characters, made afresh on each start and not written to the
// store. If the store already holds one under kClientIDKey, that value is used after the next
// start.
TEST(KXUserInfoData, EachStartMakesItsOwnClientIdAndNeverStoresIt) {
    const QRegularExpression md5Hex("^[0-9a-f]{32}$");
    const QString first = KXUserInfoData::sharedKXUserInfoData()->clientID();
    TestEnvironment::restartProgram();
    const QString second = KXUserInfoData::sharedKXUserInfoData()->clientID();
    EXPECT_TRUE(md5Hex.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(md5Hex.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
    EXPECT_FALSE(Seam<KeyValueStore>::get().contains(KXUserInfoData::kClientIDKey));

    // Planted directly, so the next start has to read it back instead of generating one.
    Seam<KeyValueStore>::get().setValue(KXUserInfoData::kClientIDKey, QString("stored-id"));
    TestEnvironment::restartProgram();
    EXPECT_EQ(KXUserInfoData::sharedKXUserInfoData()->clientID(), "stored-id");
}

TEST(KXUserInfoData, PreferencesHaveTheirDefaultsAndAreWrittenOnlyOnChange) {
    MemoryKeyValueStore& store = useMemoryDefaults();
    KXUserInfoData* data = KXUserInfoData::sharedKXUserInfoData();
    EXPECT_FALSE(data->bootUpSwitch());
    EXPECT_FALSE(data->wordInputSwitch());
    EXPECT_TRUE(data->sprtPuncSwitch());
    EXPECT_FALSE(data->MagnifyingSwitch());
    // captionWordColor defaults to red while getCaptionWordColor defaults to yellow, so the two
    // getters disagree when nothing is stored.
    EXPECT_EQ(data->captionWordColor(), QColor(Qt::red));
    EXPECT_EQ(data->digitalLaserColor(), QColor(Qt::red));
    EXPECT_DOUBLE_EQ(data->largeNum(), 1.5);
    // NoRemindVersion defaults to an empty but non-null string, unlike the null strings of the
    // mouse record.
    EXPECT_EQ(data->NoRemindVersion(), "");
    EXPECT_FALSE(data->NoRemindVersion().isNull());
    EXPECT_EQ(data->getCaptionWordColor(), QColor(Qt::yellow)) << "the reading getter has its own default";
    EXPECT_EQ(data->getDigitalLaserColor(), QColor(Qt::red));

    data->setSprtPuncSwitch(true);
    data->setLargeNum(1.5);
    data->setCaptionWordColor(Qt::red);
    EXPECT_TRUE(store.values().isEmpty()) << "values equal to the held ones are not written";

    // The repeated false is equal to the held value, so it adds neither a write nor a
    // synchronisation.
    data->setSprtPuncSwitch(false);
    data->setSprtPuncSwitch(false);
    data->setLargeNum(2.0);
    data->setNoRemindVersion("2.3.0");
    data->setCaptionWordColor(QColor("#0861d4"));
    EXPECT_EQ(store.writes(KXUserInfoData::kSprtPuncSwitchKey), 1);
    // The switch is stored as a bool QVariant, not as a number or text.
    EXPECT_EQ(store.value(KXUserInfoData::kSprtPuncSwitchKey).typeId(), QMetaType::Bool);
    EXPECT_EQ(store.writes(KXUserInfoData::kLargeNumKey), 1);
    // Four synchronisations, one for each changed key: sprtPuncSwitch, largeNum, NoRemindVersion
    // and captionWordColor.
    EXPECT_EQ(store.synchronizations(), 4);
    // Once a colour is stored, the reading getter returns it, so its yellow default applies only
    // when nothing is stored.
    EXPECT_EQ(data->getCaptionWordColor(), QColor("#0861d4"));
}

TEST(KXUserInfoData, PreferencesAreReadBackAfterARestart) {
    KXUserInfoData* data = KXUserInfoData::sharedKXUserInfoData();
    data->setBootUpSwitch(true);
    data->setMagnifyingSwitch(true);
    // The alpha of 0x80 makes the comparison after the restart cover the alpha channel as well as
    // red, green and blue.
    data->setDigitalLaserColor(QColor(0x40, 0x80, 0xC0, 0x80));
    data->setLargeNum(2.25);
    data->setNoRemindVersion("2.3.0");
    data->setLogFilepath("/tmp/x.log");

    TestEnvironment::restartProgram();
    data = KXUserInfoData::sharedKXUserInfoData();
    EXPECT_TRUE(data->bootUpSwitch());
    EXPECT_TRUE(data->MagnifyingSwitch());
    EXPECT_EQ(data->digitalLaserColor(), QColor(0x40, 0x80, 0xC0, 0x80));
    EXPECT_DOUBLE_EQ(data->largeNum(), 2.25);
    EXPECT_EQ(data->NoRemindVersion(), "2.3.0");
    EXPECT_TRUE(data->logFilepath().isNull()) << "the log path belongs to one run";
}

TEST(KXUserInfoData, UnreadableColourBytesGiveTheDefault) {
    // Bytes that do not decode as a colour make each colour getter fall back to its own default.
    Seam<KeyValueStore>::get().setValue(KXUserInfoData::kCaptionWordColorKey, QByteArray("not a colour"));
    EXPECT_EQ(KXUserInfoData::sharedKXUserInfoData()->captionWordColor(), QColor(Qt::red));
    EXPECT_EQ(KXUserInfoData::sharedKXUserInfoData()->getCaptionWordColor(), QColor(Qt::yellow));
}

// The list starts with five entries. Types 0 and 8 leave it unchanged, type 7 gives seven entries
// starting at 400dpi, and type 2 gives six fixed entries. After type 9 the list still has six
// entries.
TEST(KXUserInfoData, DpiListFollowsTheSensorTypeAndIgnoresUnknownTypes) {
    KXUserInfoData* data = KXUserInfoData::sharedKXUserInfoData();
    const QStringList defaultList{"600dpi", "800dpi", "1000dpi", "1200dpi", "1600dpi"};
    EXPECT_EQ(data->getMouseDpiArray(), defaultList);
    data->setMouseDpiArrayWithType(0);
    data->setMouseDpiArrayWithType(8);
    EXPECT_EQ(data->getMouseDpiArray(), defaultList);
    data->setMouseDpiArrayWithType(7);
    EXPECT_EQ(data->getMouseDpiArray().size(), 7);
    EXPECT_EQ(data->getMouseDpiArray().first(), "400dpi");
    data->setMouseDpiArrayWithType(2);
    EXPECT_EQ(data->getMouseDpiArray(),
              QStringList({"1200dpi", "1400dpi", "1600dpi", "1800dpi", "2000dpi", "2400dpi"}));
    data->setMouseDpiArrayWithType(9);
    EXPECT_EQ(data->getMouseDpiArray().size(), 6);
}
