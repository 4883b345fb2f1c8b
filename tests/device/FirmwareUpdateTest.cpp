/*
 * Tests the firmware update path: the checksum and packet builders, a full update run against a
 * fake boot loader, the update window's download and storage of the image, and the update-check
 * request. The FirmwareUpdate fixture puts a virtual scheduler, a fake central and other fakes
 * into their Seam slots before any shared instance exists. connectMouse has to run before start.
 * FakeBootLoader answers each write on the OTA characteristic with a notification on the read
 * characteristic, and each answer leads the updater to write its next command, so one run() drives
 * a whole update until no new write appears.
 */
#include "device/BluetoothService.h"
#include "device/DeviceIdentification.h"
#include "device/firmware/AppUpdateWindowController.h"
#include "device/firmware/FirmwareFileStore.h"
#include "device/firmware/OTAManagerTest.h"
#include "device/firmware/OVKBinFileCheck.h"
#include "device/firmware/OVKConvert.h"
#include "fakes/FakeBleCentral.h"
#include "fakes/FakeHidManager.h"
#include "fakes/RecordingKeyDispatcher.h"
#include "fakes/VirtualScheduler.h"
#include "foundation/KXHttpRequestManager.h"
#include "foundation/KXUserInfoData.h"
#include "platform/AppPaths.h"
#include "platform/QtScheduler.h"
#include "platform/Seam.h"
#include "servers/LoopbackHttpServer.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace sorvel {
namespace {

using test::FakeBleCentral;
using test::LoopbackHttpServer;
using test::RecordedHttpRequest;
using test::ScriptedHttpReply;

// Peripheral path that the fake central uses both to register the mouse and to deliver
// notifications from it.
const QString kMouse = "/org/bluez/hci0/dev_11_22_33_44_55_66";
// SetUp registers these in lower case with DeviceIdentification, while the fake peripheral
// advertises them as written here.
const QString kCommandUuid = "0783B03D-8535-B5A0-7140-A304D2495CB8";
const QString kServiceUuid = "0783FFF0-8535-B5A0-7140-A304D2495CB8";

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// An image of `size` bytes that carries the boot loader's validity mark, with bytes of every value.
QByteArray validImage(int size) {
    // Byte i is (i * 37 + 11) & 0xFF. Because 37 is odd, any 256 consecutive bytes hit every value
    // once, for example i = 0 gives 11 and i = 1 gives 48.
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i) {
        image[i] = static_cast<char>((i * 37 + 11) & 0xFF);
    }
    // The four-byte mark goes at 0x167, so callers pass at least 0x16B bytes. The tests below show
    // that the mark must be followed by at least one byte to count.
    image.replace(0x167, 4, QByteArray("QRRQ"));
    return image;
}

TEST(FirmwareChecksum, MatchesTheBootLoadersRuleAlsoForBytesWithTheHighBitSet) {
    // Expected values computed with an independent implementation of the rule (signed division by 256
    // truncating toward zero); an arithmetic shift in its place gives 0xb6be3038 and 0x9f18313e.
    QByteArray highBits(256, '\0');
    // 256 zero bytes followed by five copies of a 7-byte run that mixes bytes with the high bit
    // set and bytes without it.
    for (int i = 0; i < 5; ++i) {
        highBits.append(hex("ff80fe917f00c3"));
    }
    QByteArray counting;
    // 768 bytes that count 0 to 255 three times, so every byte value appears.
    for (int i = 0; i < 3; ++i) {
        for (int b = 0; b < 256; ++b) {
            counting.append(static_cast<char>(b));
        }
    }
    const struct {
        QByteArray image;
        quint32 expected;
    } cases[] = {
        {QByteArray(256, '\0') + "abc", 0x137D989BU},
        {QByteArray(256, '\x7f'), 0U},
        {QByteArray(), 0U},
        {highBits, 0x4ae342f9U},
        {counting, 0x97cc1101U},
    };
    for (const auto& c : cases) {
        // The size printed on failure tells the cases apart. The cast lets the unsigned expected
        // constants compare directly.
        EXPECT_EQ(static_cast<quint32>(OVKBinFileCheck::crc32ForBinFile(c.image)), c.expected)
            << c.image.size();
    }
}

TEST(FirmwarePackets, HaveTheBootLoadersByteLayout) {
    // Always two upper-case digits with no prefix, zero-padded. Note that 235 is 0xEB, the piece
    // size seen in the update command and in the piece addresses further down.
    EXPECT_EQ(OVKConvert::noPrexHexStrFromDecimal(235), "EB");
    EXPECT_EQ(OVKConvert::noPrexHexStrFromDecimal(5), "05");
    EXPECT_EQ(OVKConvert::noPrexHexStrFromDecimal(0), "00");
    // Swaps the two bytes of a 0x-prefixed 16-bit value, so 0x0241 becomes "4102".
    EXPECT_EQ(OVKConvert::convertHexEndianToEndian("0x0004"), "0400");
    EXPECT_EQ(OVKConvert::convertHexEndianToEndian("0x0241"), "4102");
    EXPECT_TRUE(OVKConvert::prexHexStrToData("0x").isEmpty());
    // Only the first four bytes are reversed, and the fifth stays where it is.
    EXPECT_EQ(OVKConvert::littleEndianDataFrom(hex("0102030405")), hex("0403020105"));

    EXPECT_EQ(OTAManagerTest::buildCmdDataForBaseAddress(), hex("010000000000000000"));
    // Layout is the opcode, a little-endian 16-bit length (0004), then the little-endian address:
    // 0x1000 becomes 00100000.
    EXPECT_EQ(OTAManagerTest::buildCmdDataForErase(0x1000), hex("03040000100000"));
    // Layout is opcode 05, a length field 4102, the address 0x12345678 as 78563412, the piece size
    // eb00, then the raw data.
    EXPECT_EQ(OTAManagerTest::buildCmdUpdateData("xy", 0x12345678), hex("05410278563412eb00") + "xy");
    const QByteArray image = QByteArray(256, '\0') + "abc";
    // The image is 259 bytes, which gives 03010000 little-endian. It is followed by its checksum
    // 0x137D989B from the checksum test, written as 9b987d13.
    EXPECT_EQ(OTAManagerTest::buildRebootCmdData(image), hex("090a00030100009b987d13"));

    EXPECT_TRUE(OTAManagerTest::checkBinValidate(validImage(0x167 + 5)));
    EXPECT_FALSE(OTAManagerTest::checkBinValidate(validImage(0x167 + 4)))
        << "the mark must not end the image";
    EXPECT_FALSE(OTAManagerTest::checkBinValidate(QByteArray(1000, 'Q')));
}

// The mouse's boot loader on the fake central: it answers every command on FF02 and keeps what it got.
class FakeBootLoader {
  public:
    // handled_ starts at the number of writes already made, so commands sent before this loader
    // existed, such as those of an earlier loader in the same test, are never answered.
    FakeBootLoader(FakeBleCentral& central, test::VirtualScheduler& clock, quint32 base)
        : central_(central), clock_(clock), base_(base), handled_(central.writes().size()) {}

    // Answers the commands written so far, and those they lead to, until nothing more is written.
    void run(int maxRounds = 100000) {
        // Each round first fires due timers, then answers every new write. The loop ends at the
        // first round that finds nothing new, and maxRounds only caps a run that never settles.
        for (int round = 0; round < maxRounds; ++round) {
            clock_.runDue();
            if (handled_ >= central_.writes().size()) {
                return;
            }
            while (handled_ < central_.writes().size()) {
                const FakeBleCentral::Write write = central_.writes()[handled_++];
                // Matches the OTA write characteristic without regard to case, and ignores writes
                // to any other characteristic.
                if (write.characteristicUuid.compare(BluetoothService::OtaWriteUuid, Qt::CaseInsensitive) ==
                    0) {
                    answer(write.value);
                }
            }
        }
    }

    // Only the first byte of failOpcode is compared.
    QByteArray failOpcode;  // answers this opcode with result code 1
    bool silent = false;    // answers nothing
    QList<quint32> erased;
    QList<QByteArray> pieces;
    QList<quint32> pieceAddresses;
    QByteArray reboot;
    QByteArray flash;  // the image as written

  private:
    void answer(const QByteArray& command) {
        if (silent) {
            return;
        }
        const char opcode = command.at(0);
        // Bytes 3 to 6 hold the little-endian address, after the opcode and the two-byte length,
        // as in the erase and update commands.
        const auto address = [&command] {
            return static_cast<quint32>(static_cast<quint8>(command[3])) |
                   static_cast<quint32>(static_cast<quint8>(command[4])) << 8 |
                   static_cast<quint32>(static_cast<quint8>(command[5])) << 16 |
                   static_cast<quint32>(static_cast<quint8>(command[6])) << 24;
        };
        // Every reply is 8 bytes. Byte 0 is the result code, where 0 means success. The
        // base-address answer carries the base in bytes 4 to 7, little-endian.
        QByteArray reply(8, '\0');
        if (!failOpcode.isEmpty() && opcode == failOpcode.at(0)) {
            reply[0] = 1;
        } else if (opcode == 0x01) {
            for (int i = 0; i < 4; ++i) {
                reply[4 + i] = static_cast<char>((base_ >> (8 * i)) & 0xFF);
            }
        } else if (opcode == 0x03) {
            erased << address();
        } else if (opcode == 0x05) {
            // Each update command has to carry the length field 4102 and the piece size eb00. The
            // payload starts at byte 9.
            EXPECT_EQ(command.mid(1, 2), hex("4102"));
            EXPECT_EQ(command.mid(7, 2), hex("eb00"));
            pieceAddresses << address();
            pieces << command.mid(9);
            flash.append(command.mid(9));
        } else if (opcode == 0x09) {
            reboot = command;
        }
        // Opcodes the loader does not record are still answered with success, so the updater never
        // stalls on them.
        central_.notify(kMouse, BluetoothService::OtaReadUuid, reply);
    }

    FakeBleCentral& central_;
    test::VirtualScheduler& clock_;
    quint32 base_;
    size_t handled_;  // commands written before this boot loader existed are not its own
};

class RecordingOtaDelegate : public OTAManagerTestDelegate {
  public:
    void onOTAUpdateStart(OTAManagerTest*) override { ++starts; }
    void onOTAUpdateStatusDidChange(OTAManagerTest*, float progress) override { progress_ << progress; }
    void onOTAUpdateStatusCompletion(OTAManagerTest*) override { ++completions; }
    void onOTAUpdateStatusFailure(OTAManagerTest*, const OTAError& error) override { failures << error; }

    int starts = 0;
    int completions = 0;
    QList<float> progress_;
    QList<OTAError> failures;
};

class FirmwareUpdate : public testing::Test {
  protected:
    void SetUp() override {
        // Fakes are installed before any shared instance is created, so the services pick them up
        // instead of the platform ones.
        clock = &Seam<Scheduler>::install(std::make_unique<test::VirtualScheduler>());
        central = &Seam<BleCentral>::install(std::make_unique<FakeBleCentral>());
        Seam<KeyDispatcher>::install(std::make_unique<test::RecordingKeyDispatcher>());
        Seam<HidManager>::install(std::make_unique<test::FakeHidManager>());
        // The three entries give the service UUID, the command UUID, and the product and vendor
        // ids that the services use to recognise the mouse.
        DeviceIdentification::setForTesting(QList<QVariantMap>{
            {{"uuid", kServiceUuid.toLower()}},
            {{"uuid", kCommandUuid.toLower()}},
            {{"pid", "0x0102"}, {"vid", "0x1ea8"}},
        });
    }

    // Tests can pass other properties for the OTA write characteristic, and the default is write
    // without response.
    void connectMouse(quint32 otaWriteProperties = BleProperty::WriteWithoutResponse) {
        const QList<BleCharacteristic> characteristics{
            FakeBleCentral::characteristic(BluetoothService::OtaWriteUuid, otaWriteProperties),
            FakeBleCentral::characteristic(BluetoothService::OtaReadUuid, BleProperty::Notify),
            FakeBleCentral::characteristic(kCommandUuid,
                                           BleProperty::WriteWithoutResponse | BleProperty::Notify)};
        central->addPeripheral(FakeBleCentral::Peripheral{
            kMouse, "Varnel M1", {{FakeBleCentral::service(kServiceUuid), characteristics}}, true});
        // The first call creates the shared service. Advancing the virtual clock past the power-on
        // pause plus one wait interval lets its scheduled steps run, and after that the OTA write
        // characteristic has to have been found.
        BluetoothService::sharedManager();
        clock->advance(BluetoothService::PowerOnPauseMs + BluetoothService::WaitIntervalMs);
        ASSERT_TRUE(BluetoothService::sharedManager()->OTAWriteCharacteristic().has_value());
    }

    // Starts an update of `image` over the connected mouse.
    OTAManagerTest* start(const QByteArray& image) {
        BluetoothService* link = BluetoothService::sharedManager();
        link->TestMethodWithState(true);
        OTAManagerTest* updater = OTAManagerTest::sharedManager();
        // The delegate is the fixture's own recorder, so it outlives every update a test starts.
        updater->setDelegate(&reports);
        updater->setBinData(image);
        updater->startUpdateOTA(link->discoveredPeripheral(), link->OTAWriteCharacteristic(),
                                link->OTAReadCharacteristic());
        return updater;
    }

    test::VirtualScheduler* clock = nullptr;
    FakeBleCentral* central = nullptr;
    RecordingOtaDelegate reports;
};

TEST_F(FirmwareUpdate, WritesTheImageSectorBySectorAndPieceByPieceThenReboots) {
    connectMouse();
    FakeBootLoader loader(*central, *clock, 0);
    // A 1000-byte image at base 0 fits in one 4096-byte sector, and it is sent as 235-byte pieces:
    // 4 full pieces plus 1000 - 940 = 60 bytes.
    const QByteArray image = validImage(1000);
    OTAManagerTest* updater = start(image);
    EXPECT_EQ(reports.starts, 1);
    loader.run();
    QCoreApplication::processEvents();

    EXPECT_EQ(loader.erased, QList<quint32>{0});
    EXPECT_EQ(loader.pieceAddresses, (QList<quint32>{0, 235, 470, 705, 940}));
    ASSERT_EQ(loader.pieces.size(), 5);
    EXPECT_EQ(loader.pieces.last().size(), 60);
    EXPECT_EQ(loader.flash, image);
    // Opcode 09, the field 0a00, then the image size 1000 = 0x3E8 as e8030000.
    EXPECT_EQ(loader.reboot.left(7), hex("090a00e8030000"));
    EXPECT_EQ(loader.reboot.mid(7), OVKConvert::littleEndianBytes(
                                        static_cast<quint32>(OVKBinFileCheck::crc32ForBinFile(image)), 8));
    EXPECT_EQ(updater->otaStatus(), OTAManagerTest::Done);
    EXPECT_EQ(reports.completions, 1);
    EXPECT_TRUE(reports.failures.isEmpty());
    ASSERT_GE(reports.progress_.size(), 4);
    // The first two progress reports come before any piece is written. The third arrives after the
    // answer to the first piece.
    EXPECT_FLOAT_EQ(reports.progress_[0], 5);
    EXPECT_FLOAT_EQ(reports.progress_[1], 10);
    EXPECT_NEAR(reports.progress_[2], 44.10, 0.005) << "after the first piece's answer";
    EXPECT_FLOAT_EQ(reports.progress_.last(), 100);
}

TEST_F(FirmwareUpdate, ErasesEveryTouchedSectorAndReportsEraseProgress) {
    // Sectors are 4096 bytes, and each sector the image touches is erased once. For example, 10000
    // bytes from 0 end in the sector at 8192, and so do 8193 bytes.
    struct Case {
        quint32 base;
        int size;
        QList<quint32> erased;
        double firstEraseProgress;  // 0: no erase progress is reported
    };
    const Case cases[] = {
        {0, 10000, {0, 4096, 8192}, 18.19},
        {0x10000, 8192, {0x10000, 0x11000}, 28.89},
        {0x1000, 0x1000, {0x1000}, 0},
        {0, 8193, {0, 4096, 8192}, 20.0},
        // Ends at the top of the address space: the next sector and piece addresses wrap around to 0.
        {0xFFFFF800U, 0x800, {0xFFFFF800U}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Each case resets both singletons and swaps in a fresh central, so no state from the
        // previous case carries over. A new BluetoothService then picks up the new central when
        // connectMouse runs.
        SharedInstance<OTAManagerTest>::reset();
        SharedInstance<BluetoothService>::reset();
        central = &Seam<BleCentral>::install(std::make_unique<FakeBleCentral>());
        reports = {};
        connectMouse();
        FakeBootLoader loader(*central, *clock, c.base);
        start(validImage(c.size));
        loader.run();
        QCoreApplication::processEvents();
        EXPECT_EQ(loader.erased, c.erased);
        // validImage is deterministic, so a fresh call gives the same bytes the updater was given.
        EXPECT_EQ(loader.flash, validImage(c.size));
        EXPECT_EQ(reports.completions, 1);
        ASSERT_GE(reports.progress_.size(), 3);
        // Images that fit in one sector report no erase progress, and their third report is
        // already a writing value of at least 30.
        if (c.firstEraseProgress > 0) {
            EXPECT_NEAR(reports.progress_[2], c.firstEraseProgress, 0.2);
        } else {
            EXPECT_GE(reports.progress_[2], 30) << "straight to writing";
        }
    }
}

TEST_F(FirmwareUpdate, OnlyFirmwareAnswersDriveTheUpdate) {
    connectMouse();
    FakeBootLoader loader(*central, *clock, 0x1000);
    // A silent loader lets the test hold the updater in its first wait and feed it notifications
    // by hand.
    loader.silent = true;
    OTAManagerTest* updater = start(validImage(1000));
    clock->runDue();
    ASSERT_EQ(updater->otaStatus(), OTAManagerTest::WaitingForBaseAddress);
    // Audio and key reports on the command characteristic, and a short value on FF02, are no answers.
    central->notify(kMouse, kCommandUuid, QByteArray(160, '\x9c'));
    central->notify(kMouse, kCommandUuid, hex("0a0000000015000000"));
    central->notify(kMouse, BluetoothService::OtaReadUuid, hex("00000000"));
    clock->runDue();
    EXPECT_EQ(updater->otaStatus(), OTAManagerTest::WaitingForBaseAddress);
    loader.silent = false;
    // A full 8-byte answer with 00100000 in bytes 4 to 7, which is base 0x1000. The loader then
    // answers everything written from here on.
    central->notify(kMouse, BluetoothService::OtaReadUuid, hex("0000000000100000"));
    loader.run();
    QCoreApplication::processEvents();
    EXPECT_EQ(updater->otaTrunk().base_addr, 0x1000u);
    EXPECT_EQ(loader.erased, QList<quint32>{0x1000});
    EXPECT_EQ(reports.completions, 1);

    // After the end nothing reaches the updater.
    const size_t writes = central->writes().size();
    central->notify(kMouse, BluetoothService::OtaReadUuid, hex("0000000000200000"));
    clock->runDue();
    EXPECT_EQ(central->writes().size(), writes);
    EXPECT_EQ(updater->otaStatus(), OTAManagerTest::Done);
}

TEST_F(FirmwareUpdate, FailuresEndTheUpdateVisiblyAndOnce) {
    // A failure code in the erase answer.
    connectMouse();
    FakeBootLoader loader(*central, *clock, 0);
    // The erase command fails, so no piece is ever written and the failure is reported once with
    // code 10011.
    loader.failOpcode = hex("03");
    OTAManagerTest* updater = start(validImage(1000));
    loader.run();
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.failures.size(), 1);
    EXPECT_EQ(reports.failures[0].code, 10011);
    EXPECT_EQ(reports.failures[0].localizedDescription(), "Code: 10011, response data code failed");
    EXPECT_EQ(updater->otaStatus(), OTAManagerTest::Failed);
    EXPECT_TRUE(loader.pieces.isEmpty());

    // No answer at all.
    reports = {};
    loader.failOpcode.clear();
    loader.silent = true;
    start(validImage(1000));
    // One millisecond short of the timeout reports nothing. The failure comes exactly when the
    // timeout is reached.
    clock->advance(OTAManagerTest::kAnswerTimeoutMs - 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(reports.failures.isEmpty());
    clock->advance(1);
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.failures.size(), 1);
    EXPECT_EQ(reports.failures[0].code, OTAManagerTest::kErrorTimeout);

    // A base address so high that the image would wrap around to the start of the flash.
    reports = {};
    loader.silent = false;
    // 0xFFFFF000 + 8192 comes to 0x100001000, past the 32-bit address space, so the update fails
    // before erasing anything. Compare the accepted case 0xFFFFF800 + 0x800, which ends exactly at
    // 2^32.
    FakeBootLoader highLoader(*central, *clock, 0xFFFFF000U);
    start(validImage(8192));
    highLoader.run();
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.failures.size(), 1);
    EXPECT_EQ(reports.failures[0].code, OTAManagerTest::kErrorImageOutOfRange);
    EXPECT_TRUE(highLoader.erased.isEmpty());

    // No link: fails at once, with nothing written.
    reports = {};
    const size_t writes = central->writes().size();
    updater->setBinData(validImage(1000));
    // With no peripheral and no characteristics the updater fails at once, without touching the
    // central.
    updater->startUpdateOTA(std::nullopt, std::nullopt, std::nullopt);
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.failures.size(), 1);
    EXPECT_EQ(reports.failures[0].code, OTAManagerTest::kErrorNoLink);
    EXPECT_EQ(central->writes().size(), writes);
}

// The firmware service and the file host on loopback.
class FirmwareWindow : public FirmwareUpdate {
  protected:
    void SetUp() override {
        FirmwareUpdate::SetUp();
        // Serves a marked image for m1-2.0.bin and 4000 bytes without the mark for broken.bin.
        // Every other path gets a 404.
        server.setHandler([this](const RecordedHttpRequest& request) {
            if (request.path() == "/files/m1-2.0.bin") {
                return ScriptedHttpReply::text(image, "application/octet-stream");
            }
            if (request.path() == "/files/broken.bin") {
                return ScriptedHttpReply::text(QByteArray(4000, 'x'), "application/octet-stream");
            }
            return ScriptedHttpReply::text("", "text/plain", 404);
        });
    }
    QString fileUrl(const char* name) const { return server.baseUrl() + "/files/" + name; }
    // Counts requests whose path ends with the name, so repeated downloads of one file can be
    // detected.
    int downloads(const char* name) const {
        int count = 0;
        for (const RecordedHttpRequest& request : server.requests()) {
            count += request.path().endsWith(QLatin1String(name)) ? 1 : 0;
        }
        return count;
    }

    LoopbackHttpServer server;
    QByteArray image = validImage(1000);
};

TEST_F(FirmwareWindow, DownloadsOnceThenFlashesWithVisibleProgress) {
    // A real Qt scheduler is used here, because qWaitFor has to run actual network and timer
    // events.
    Seam<Scheduler>::install(std::make_unique<QtScheduler>());
    AppUpdateWindowController window;
    KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setSoftwareVersion("1.0.3");
    window.refreshDatas({{"url", fileUrl("m1-2.0.bin")}, {"version", "2.0"}});
    EXPECT_EQ(window.nowNumLab()->text(), "2.0");
    EXPECT_EQ(window.currentNumLab()->text(), "1.0.3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isFetching(); }));
    const QString path = AppPaths::documentsDir() + "/m1-2.0.bin";
    EXPECT_EQ(window.filePath(), path);
    QFile stored(path);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), image);
    // The stored image must not be readable by group or others.
    EXPECT_EQ(stored.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    window.refreshDatas({{"url", fileUrl("m1-2.0.bin")}, {"version", "2.0"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isFetching(); }));
    // Opening the window again with the same URL reuses the stored file instead of fetching it
    // again.
    EXPECT_EQ(downloads("m1-2.0.bin"), 1) << "a second opening uses the stored file";

    window.onOTAUpdateStatusDidChange(nullptr, 44.1f);
    // Progress is shown with two decimals, and the bar takes the value times 100, so 44.1 becomes
    // 4410.
    EXPECT_EQ(window.progressLab()->text(), "44.10%");
    EXPECT_EQ(window.progressV()->value(), 4410);
    window.onOTAUpdateStatusCompletion(nullptr);
    EXPECT_EQ(window.progressLab()->text(), "升级完成");
}

TEST_F(FirmwareWindow, NothingUnusableIsKeptOrFlashed) {
    Seam<Scheduler>::install(std::make_unique<QtScheduler>());
    AppUpdateWindowController window;
    // An image without the validity mark.
    window.refreshDatas({{"url", fileUrl("broken.bin")}, {"version", "2.0"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isFetching(); }));
    EXPECT_TRUE(window.filePath().isEmpty());
    EXPECT_FALSE(QFile::exists(AppPaths::documentsDir() + "/broken.bin"));
    // A missing file, an empty result and a name that is no file name.
    for (const QVariantMap& result : {QVariantMap{{"url", fileUrl("missing.bin")}}, QVariantMap{},
                                      QVariantMap{{"url", server.baseUrl() + "/files/.."}}}) {
        window.refreshDatas(result);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isFetching(); }));
        EXPECT_TRUE(window.filePath().isEmpty());
    }
    // None of the results above carried a version, so the new-version label stays empty.
    EXPECT_TRUE(window.nowNumLab()->text().isEmpty());
    // A stored file of the same name that is not an image is replaced by the download.
    QDir().mkpath(AppPaths::documentsDir());
    QFile planted(AppPaths::documentsDir() + "/m1-2.0.bin");
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("#!/bin/sh\n");
    planted.close();
    window.refreshDatas({{"url", fileUrl("m1-2.0.bin")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isFetching(); }));
    ASSERT_FALSE(window.filePath().isEmpty());
    QFile stored(window.filePath());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), image);

    // The update button with no file does nothing.
    window.refreshDatas({});
    const size_t writes = central->writes().size();
    // With no stored file, updateAction writes nothing to the central.
    window.updateAction();
    EXPECT_EQ(central->writes().size(), writes);

    EXPECT_EQ(FirmwareFileStore::fileNameOfUrl(QUrl("https://h/a/..")), "");
    // Plain http addresses are refused and https addresses are accepted.
    EXPECT_FALSE(FirmwareFileStore::isAllowedAddress(QUrl("http://firmware.example/m1.bin")));
    EXPECT_TRUE(FirmwareFileStore::isAllowedAddress(QUrl("https://firmware.example/m1.bin")));
}

TEST_F(FirmwareWindow, TheFirmwareCheckAsksTheFirmwareService) {
    Seam<Scheduler>::install(std::make_unique<QtScheduler>());
    LoopbackHttpServer service;
    service.setHandler([](const RecordedHttpRequest&) {
        return ScriptedHttpReply::json(R"({"code":0,"datas":{"url":"https://h/m1.bin","version":"2.0"}})");
    });
    // The environment variable points the request manager at the loopback service. It is cleared
    // once the reply arrives.
    qputenv("SORVEL_FIRMWARE_BASE_URL", service.baseUrl().toUtf8());
    QJsonValue reply;
    bool done = false;
    KXHttpRequestManager::sharedKXHttpRequestManager()->checkUpdate(
        {{"model", "265"}, {"firmwareVersion", "1.0.3"}},
        [&](const QJsonValue& value) {
            reply = value;
            done = true;
        },
        [&](const NetError&) { done = true; });
    // Either callback sets done, so the wait also ends on a network error. The assertions that
    // follow then show what went wrong.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }));
    qunsetenv("SORVEL_FIRMWARE_BASE_URL");
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests()[0].path(), "/api-product/firmwareManagement/compareVersion");
    EXPECT_EQ(service.requests()[0].queryFields().value("model"), "265");
    EXPECT_EQ(service.requests()[0].queryFields().value("firmwareVersion"), "1.0.3");
    EXPECT_EQ(reply.toObject().value("datas").toObject().value("version").toString(), "2.0");
}

}  // namespace
}  // namespace sorvel
