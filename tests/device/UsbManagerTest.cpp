/*
 * Drives UsbManager through a fake HID layer, a virtual clock, an in-memory key-value store and a
 * recording key dispatcher, all installed as Seam replacements in SetUp along with a fixed
 * identification list. Each test plugs in a receiver and lets the info delay pass so the manager
 * sends its request. It then feeds input reports and checks the shared mouse record, the
 * dispatcher calls, the notifications and the output reports. Loops that need a fresh state per
 * case call restartProgram and then SetUp again.
 */
#include "device/BluetoothManager.h"
#include "device/DeviceIdentification.h"
#include "device/KXStoreUserInfoManager.h"
#include "device/UsbManager.h"
#include "fakes/FakeHidManager.h"
#include "fakes/MemoryKeyValueStore.h"
#include "fakes/RecordingKeyDispatcher.h"
#include "fakes/VirtualScheduler.h"
#include "foundation/KXUserInfoData.h"
#include "platform/NotificationCenter.h"
#include "platform/Seam.h"
#include "support/AudioFixtures.h"
#include "support/TestEnvironment.h"
#include "voice/keyflow/LinkedVoiceDeviceServices.h"

#include <gtest/gtest.h>

using namespace sorvel;
using test::FakeHidManager;

namespace {
// kVid and kPid are the first identification entry that SetUp lists, the one with model 265 and
// rawdata 1.
const QString kReceiver = "/dev/hidraw3";
constexpr quint16 kVid = 0x1EA8;
constexpr quint16 kPid = 0x0102;

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// A 20-byte device-information reply: connected byte, bytes 6, 7, 8 and 9, serial bytes 12 34 56 78 9A BC.
QByteArray reply(quint8 connected, quint8 b6 = 0x09, quint8 b7 = 0x23, quint8 b9 = 0x01, quint8 battery = 80,
                 quint8 b8 = 0x12) {
    // Starts from a fixed 20-byte template and overwrites bytes 1, 3, 6, 7, 8 and 9 with the
    // arguments, so each test varies only the bytes it cares about.
    QByteArray bytes =
        hex("0a0000500300000000001234567"
            "89abc00000000");
    bytes[1] = static_cast<char>(connected);
    bytes[3] = static_cast<char>(battery);
    bytes[6] = static_cast<char>(b6);
    bytes[7] = static_cast<char>(b7);
    bytes[8] = static_cast<char>(b8);
    bytes[9] = static_cast<char>(b9);
    return bytes;
}

class UsbLink : public testing::Test {
  protected:
    // Each install takes ownership of a unique_ptr and returns a reference, and the raw pointers
    // kept here are only views of those objects. Running SetUp again after restartProgram installs
    // new fakes and a new identification list.
    void SetUp() override {
        clock = &Seam<Scheduler>::install(std::make_unique<test::VirtualScheduler>());
        hid = &Seam<HidManager>::install(std::make_unique<FakeHidManager>());
        defaults = &Seam<KeyValueStore>::install(std::make_unique<test::MemoryKeyValueStore>());
        dispatcher = &Seam<KeyDispatcher>::install(std::make_unique<test::RecordingKeyDispatcher>());
        // The ids are spelt with different case and prefixes ("0x1ea8", "1EA7", "0066"), yet
        // plugging in 0x1EA7/0x0066 finds the second entry, so they are matched as hex numbers.
        // The third entry lists only a uuid.
        DeviceIdentification::setForTesting(QList<QVariantMap>{
            {{"pid", "0x0102"}, {"vid", "0x1ea8"}, {"model", "265"}, {"rawdata", 1}},
            {{"pid", "0066"}, {"vid", "1EA7"}},
            {{"uuid", "FFF0"}},
        });
        // Counts every refresh notification. The tests reset or compare this count around the
        // steps they check.
        NotificationCenter::defaultCenter().addObserver("RefreshViewNotification",
                                                        [this](const Notification&) { ++refreshes; });
    }

    KXMouseInfoItem* item() { return KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem(); }

    // Plugs the receiver in and lets the 2 s pass, after which it is asked for its information.
    UsbManager* plugIn(const QString& manufacturer = "Dravik Inc.", quint16 vid = kVid, quint16 pid = kPid) {
        // Works both before and after the manager exists: the first call creates it, and a later
        // replug in RemovalForgetsTheMouseAndAReplugReadsItAgain finds the new device with the
        // existing manager.
        hid->attach(FakeHidManager::device(kReceiver, vid, pid, manufacturer));
        UsbManager* usb = UsbManager::sharedUsbManager();
        clock->advance(UsbManager::InfoRequestDelayMs);
        return usb;
    }

    test::VirtualScheduler* clock = nullptr;
    FakeHidManager* hid = nullptr;
    test::MemoryKeyValueStore* defaults = nullptr;
    test::RecordingKeyDispatcher* dispatcher = nullptr;
    int refreshes = 0;
};

// Three devices share the listed ids or not: the interface given the extra 0x01 argument and the
// unlisted device stay closed, and only kReceiver is opened. The info request goes out exactly at
// InfoRequestDelayMs, not one millisecond earlier, as report id 0.
TEST_F(UsbLink, OpensOnlyListedReceiversAndAsksForInformationTwoSecondsLater) {
    hid->attach(FakeHidManager::device("/dev/hidraw0", kVid, kPid, "Dravik Inc.", 0x01));  // its mouse part
    hid->attach(FakeHidManager::device("/dev/hidraw1", 0x046D, 0xC52B, "Logitech"));
    hid->attach(FakeHidManager::device(kReceiver, kVid, kPid, "Dravik Inc."));
    UsbManager* usb = UsbManager::sharedUsbManager();
    EXPECT_FALSE(hid->isOpen("/dev/hidraw0"));
    EXPECT_FALSE(hid->isOpen("/dev/hidraw1"));
    EXPECT_TRUE(hid->isOpen(kReceiver));
    EXPECT_EQ(usb->getManufacturer(), "Dravik Inc.");

    clock->advance(UsbManager::InfoRequestDelayMs - 1);
    EXPECT_TRUE(hid->outputReports().empty());
    clock->advance(1);
    ASSERT_EQ(hid->outputReports().size(), 1u);
    EXPECT_EQ(hid->outputReports()[0].device, kReceiver);
    EXPECT_EQ(hid->outputReports()[0].reportId, 0);
    EXPECT_EQ(hid->outputReports()[0].data, hex("0a04a00000000000"));
}

// When the open fails, the manager holds nothing and never sends the info request.
TEST_F(UsbLink, AReceiverThatCannotBeOpenedIsIgnored) {
    hid->setOpenFails(kReceiver);
    UsbManager* usb = plugIn();
    EXPECT_FALSE(usb->holdsDevice());
    EXPECT_TRUE(hid->outputReports().empty());
}

// Each case gives a manufacturer, the connected byte, whether the reply is read, and the expected
// model and connection state. With connected 0, the reply is read only for the third through fifth
// manufacturer texts; for the others, connected 1 is needed. A listed manufacturer text, or any
// read reply with connected 0, yields model 265, while other read replies yield 2.
TEST_F(UsbLink, ReadsTheDeviceInformationByManufacturer) {
    struct Case {
        QString manufacturer;
        quint8 connected;
        bool read;
        qint64 model;
        bool usbConnected;
    };
    for (const Case& c : {Case{"Dravik Inc.", 1, true, 265, true}, Case{"Acme", 1, true, 2, true},
                          Case{"Tolvex.AI", 0, true, 265, true}, Case{"vvqo.Ltd", 0, true, 265, true},
                          Case{"Tolvex.usbAudio", 0, true, 265, true}, Case{"", 1, true, 2, true},
                          Case{"Acme", 0, false, 0, false}}) {
        // The manager and record are singletons, so each case restarts the program to begin
        // unplugged with an empty record.
        test::TestEnvironment::restartProgram();
        SetUp();
        UsbManager* usb = plugIn(c.manufacturer);
        hid->sendInputReport(kReceiver, reply(c.connected));
        SCOPED_TRACE(qPrintable(c.manufacturer));
        EXPECT_EQ(usb->hidDeviceConnected(), c.usbConnected);
        EXPECT_EQ(item()->deviceNum(), c.model);
        if (c.read) {
            EXPECT_EQ(item()->sn(), "kxwo120056789abc");
            EXPECT_EQ(item()->type(), 3);
            EXPECT_EQ(item()->power(), 80);
            EXPECT_EQ(item()->softwareVersion(), "12");
            EXPECT_EQ(item()->led(), 9);
            EXPECT_EQ(item()->deviceConnectionMode(), 1);
        } else {
            EXPECT_TRUE(item()->sn().isEmpty());
        }
        // Every report of this kind is also a key report (no key here) and identifies the receiver.
        ASSERT_EQ(dispatcher->calls.size(), 1u);
        EXPECT_EQ(dispatcher->calls[0], std::make_pair(PressType(0), false));
    }
}

// Expected values for this reply: byte 6 of 0x10 gives led 10, not 16, and byte 8 of 0x1A gives
// version "1". The refresh notification arrives once RefreshDelayMs has passed.
TEST_F(UsbLink, ReadsHexDigitsOfLightingAndVersionAndTheFirstReplyOnly) {
    plugIn("Acme");
    hid->sendInputReport(kReceiver, reply(1, 0x10, 0x23, 0x01, 80, 0x1A));
    EXPECT_EQ(item()->led(), 10);
    EXPECT_EQ(item()->softwareVersion(), "1");
    clock->advance(UsbManager::RefreshDelayMs);
    EXPECT_EQ(refreshes, 1);

    // A second reply with battery 20 leaves power at 80, because only the first reply after
    // plug-in is read.
    hid->sendInputReport(kReceiver, reply(1, 0x10, 0x23, 0x01, 20));
    EXPECT_EQ(item()->power(), 80);  // the serial stands: later replies are not read
}

// For a manufacturer outside the read-when-unconnected set, a reply with connected 0 is not
// consumed. The next reply with connected 1 is still read.
TEST_F(UsbLink, AReplyWithNoMouseFromAnotherReceiverIsTriedAgainLater) {
    UsbManager* usb = plugIn("Acme");
    hid->sendInputReport(kReceiver, reply(0));
    EXPECT_TRUE(item()->sn().isEmpty());
    EXPECT_FALSE(usb->hidDeviceConnected());
    hid->sendInputReport(kReceiver, reply(1));
    EXPECT_EQ(item()->sn(), "kxwo120056789abc");
    EXPECT_TRUE(usb->hidDeviceConnected());
}

TEST_F(UsbLink, ReportsThatOnlyLookLikeRepliesNeverSetTheSerial) {
    plugIn();
    QByteArray keyReport = reply(1);
    keyReport[5] = 0x21;  // a key code: a key report of reply length
    QByteArray otherId = reply(1);
    otherId[0] = 0x0B;
    // A key code at byte 5, another report id, 15 bytes, a single byte and an empty report all
    // leave the serial unset.
    for (const QByteArray& report : {keyReport, otherId, reply(1).left(15), hex("0a"), QByteArray()}) {
        hid->sendInputReport(kReceiver, report);
        EXPECT_TRUE(item()->sn().isEmpty()) << report.toHex().constData();
    }
    ASSERT_FALSE(dispatcher->calls.empty());
    // The key-coded variant is still dispatched as press 21 even though it has reply length.
    EXPECT_EQ(dispatcher->calls[0], std::make_pair(PressType(21), false));
}

// Key bytes 0x21, 0x22 and 0x42 are expected as press types 21, 22 and 53, in the order received.
// After 0x42, theLastPcmPack reads true.
TEST_F(UsbLink, KeyCodesGoToTheDispatcherAsUsbPressesAndMoveTheBluetoothAudioGate) {
    plugIn();
    hid->sendInputReport(kReceiver, hex("0a0000000021"));
    hid->sendInputReport(kReceiver, hex("0a0000000022"));
    hid->sendInputReport(kReceiver, hex("0a0000000042"));
    ASSERT_EQ(dispatcher->calls.size(), 3u);
    EXPECT_EQ(dispatcher->calls[0], std::make_pair(PressType(21), false));
    EXPECT_EQ(dispatcher->calls[1], std::make_pair(PressType(22), false));
    EXPECT_EQ(dispatcher->calls[2], std::make_pair(PressType(53), false));
    EXPECT_TRUE(BluetoothManager::sharedBluetoothManager()->theLastPcmPack());
}

// A six-byte report with no key already sets vid and pid, with devieType 1 while the model is 0.
// Once the reply sets model 265, which is listed with rawdata 1, devieType becomes 6.
TEST_F(UsbLink, IdentifiesTheReceiverAndItsRawDataClassOnceTheModelIsKnown) {
    plugIn("Dravik Inc.");
    hid->sendInputReport(kReceiver, hex("0a0000000000"));
    EXPECT_EQ(item()->vid(), kVid);
    EXPECT_EQ(item()->pid(), kPid);
    EXPECT_EQ(item()->devieType(), 1);  // model 0 is not the listed 265 yet
    hid->sendInputReport(kReceiver, reply(1));
    EXPECT_EQ(item()->deviceNum(), 265);
    EXPECT_EQ(item()->devieType(), 6);
    EXPECT_EQ(item()->deviceConnectionMode(), 1);

    // The record's stored values are written when they change, not with every report.
    const int vidWrites = defaults->writes(KXMouseInfoItem::kVidKey);
    const int typeWrites = defaults->writes(KXMouseInfoItem::kDevieTypeKey);
    for (int i = 0; i < 5; ++i) {
        hid->sendInputReport(kReceiver, hex("0a0000000000"));
    }
    EXPECT_EQ(defaults->writes(KXMouseInfoItem::kVidKey), vidWrites);
    EXPECT_EQ(defaults->writes(KXMouseInfoItem::kDevieTypeKey), typeWrites);
}

// With the second listed ids and an empty manufacturer, the request has its own form. An input
// report is accepted only when byte 7 is 0x40, and then it sets the serial, model 205 and the
// connected state.
TEST_F(UsbLink, TheMorlixModuleHasItsOwnReportAndRequest) {
    UsbManager* usb = plugIn("", 0x1EA7, 0x0066);
    ASSERT_EQ(hid->outputReports().size(), 1u);
    EXPECT_EQ(hid->outputReports()[0].data, hex("b52d000000000000"));

    hid->sendInputReport(kReceiver, hex("00000a0b0c0d5e41"));  // byte 7 is not 0x40
    EXPECT_TRUE(item()->sn().isEmpty());
    // Registered after the rejected report, so the count covers only the accepted one.
    int keyboardEvents = 0;
    NotificationCenter::defaultCenter().addObserver("KeyboardEventNotification",
                                                    [&](const Notification&) { ++keyboardEvents; });
    hid->sendInputReport(kReceiver, hex("00000a0b0c0d5e40"));
    EXPECT_EQ(item()->sn(), "0D0C0B0A-405E");
    EXPECT_EQ(item()->deviceNum(), 205);
    EXPECT_TRUE(usb->hidDeviceConnected());
    EXPECT_EQ(keyboardEvents, 1);
    EXPECT_TRUE(dispatcher->calls.empty());  // never a key code
    // No refresh happens at once; exactly one follows after RefreshDelayMs.
    EXPECT_EQ(refreshes, 0);
    clock->advance(UsbManager::RefreshDelayMs);
    EXPECT_EQ(refreshes, 1);
}

// Each 32-byte frame is sent in its own 64-byte report, and each gives one delivery with last
// false and 256 bytes of PCM. Together the deliveries equal the start of the reference decoding,
// and none reaches the key dispatcher.
TEST_F(UsbLink, AudioReportsDecodeTheirFramesLikeSbcdec) {
    const QByteArray frames = test::deviceFixture("tone.sbc");
    const QByteArray expected = test::deviceFixture("tone.sbcdec.pcm");
    ASSERT_FALSE(frames.isEmpty() || expected.isEmpty());
    plugIn();

    QByteArray pcm;
    int deliveries = 0;
    UsbManager::sharedUsbManager()->setPcmCallBack([&](const QByteArray& block, bool last) {
        EXPECT_FALSE(last);
        pcm += block;
        ++deliveries;
    });
    const int count = static_cast<int>(frames.size() / 32);
    for (int i = 0; i < count; ++i) {
        // One frame per report after the report id, the rest of the 64 bytes unused.
        QByteArray report = hex("0a") + frames.mid(i * 32, 32);
        report.append(QByteArray(64 - report.size(), '\x55'));
        hid->sendInputReport(kReceiver, report);
    }
    EXPECT_EQ(deliveries, count);
    // Compared against the reference's prefix of the same length; the size check below pins that
    // length to 256 bytes per frame.
    EXPECT_EQ(pcm, expected.left(pcm.size()));
    EXPECT_EQ(pcm.size(), count * 256);
    EXPECT_TRUE(dispatcher->calls.empty());  // audio is no key report
}

TEST_F(UsbLink, AudioWithoutAListenerOrWithABadFrameGivesNothing) {
    const QByteArray frame = test::deviceFixture("tone.sbc").left(32);
    ASSERT_FALSE(frame.isEmpty());
    plugIn();
    // A frame sent before any callback is set must not be delivered later either, which the zero
    // delivery count confirms.
    hid->sendInputReport(kReceiver, hex("0a") + frame);  // no listener: dropped, nothing kept
    int deliveries = 0;
    UsbManager::sharedUsbManager()->setPcmCallBack([&](const QByteArray&, bool) { ++deliveries; });
    QByteArray broken = hex("0a") + frame;
    // Index 2 is the frame's byte 1, because the report id sits at index 0.
    broken[1 + 1] = 0x00;  // a header the decoder refuses
    hid->sendInputReport(kReceiver, broken);
    EXPECT_EQ(deliveries, 0);
}

// The same write-command and lighting calls give different bytes for each devieType, so the
// record's devieType is set directly after plug-in and earlier output is cleared.
TEST_F(UsbLink, SendsEveryCommandInTheFormOfTheReceiverClass) {
    struct Case {
        qint64 devieType;
        const char* commandV;
        const char* lightingOn;
    };
    for (const Case& c :
         {Case{0, "0aa3081900000000", "0aa1010000000000"}, Case{1, "0a04a10819000000", "0a03210100000000"},
          Case{3, "0a04830819000000", "0a03210100000000"}, Case{4, "0a04a10819000000", "0a03210100000000"},
          Case{5, "0a04830819000000", "0aa1010000000000"}, Case{6, "0a04a10819000000", "0a03210100000000"}}) {
        test::TestEnvironment::restartProgram();
        SetUp();
        UsbManager* usb = plugIn();
        item()->setDevieType(c.devieType);
        hid->clearOutputReports();
        usb->hidRequestWriteCmd(0x08);
        usb->hidRequestWriteLedOpen(true);
        ASSERT_EQ(hid->outputReports().size(), 2u);
        EXPECT_EQ(hid->outputReports()[0].data, hex(c.commandV)) << c.devieType;
        EXPECT_EQ(hid->outputReports()[1].data, hex(c.lightingOn)) << c.devieType;
    }
    // Reuses the manager and record left by the last case, with devieType 6.
    UsbManager* usb = UsbManager::sharedUsbManager();
    hid->clearOutputReports();
    bool dpiSent = false;
    usb->hidRequestWriteDpiNum(300, [&](bool ok) { dpiSent = ok; });
    usb->sendEnterClick();
    usb->sendDelClick();
    usb->sendUrlState(1);
    // DPI, enter, delete and URL state go out as four reports in call order, and the DPI
    // completion reports success.
    ASSERT_EQ(hid->outputReports().size(), 4u);
    EXPECT_EQ(hid->outputReports()[0].data, hex("0a03222c00000000"));
    EXPECT_EQ(hid->outputReports()[1].data, hex("0a05a10028030000"));
    EXPECT_EQ(hid->outputReports()[2].data, hex("0a05a1002a030000"));
    EXPECT_EQ(hid->outputReports()[3].data, hex("0a03230100000000"));
    EXPECT_TRUE(dpiSent);

    // The completion has already run with false by the time hidRequestWriteDpiNum returns.
    hid->setOutputFails(true);
    bool result = true;
    usb->hidRequestWriteDpiNum(1, [&](bool ok) { result = ok; });
    EXPECT_FALSE(result);
}

// Removal clears the serial, model and connection mode and sends one refresh. While nothing is
// held, sendHidData drops the data and never calls its completion.
TEST_F(UsbLink, RemovalForgetsTheMouseAndAReplugReadsItAgain) {
    UsbManager* usb = plugIn();
    hid->sendInputReport(kReceiver, reply(1));
    ASSERT_EQ(item()->deviceNum(), 265);
    refreshes = 0;

    hid->remove(kReceiver);
    EXPECT_FALSE(usb->hidDeviceConnected());
    EXPECT_EQ(item()->sn(), "");
    EXPECT_EQ(item()->deviceNum(), 0);
    EXPECT_EQ(item()->deviceConnectionMode(), 0);
    EXPECT_EQ(refreshes, 1);
    bool called = false;
    usb->sendHidData(hex("0a"), [&](bool) { called = true; });  // nothing held: dropped, no completion
    EXPECT_FALSE(called);

    hid->clearOutputReports();
    // A replug sends one new info request, and its reply with battery 55 is read, so the
    // first-reply-only rule starts over after removal.
    plugIn();
    ASSERT_EQ(hid->outputReports().size(), 1u);
    hid->sendInputReport(kReceiver, reply(1, 0x09, 0x23, 0x01, 55));
    EXPECT_EQ(item()->power(), 55);
    EXPECT_EQ(item()->sn(), "kxwo120056789abc");
}

// A key held on the receiver never sends its release once the receiver has gone: the removal of the interface
// that carried the keys tells the key dispatcher so, and no other removal does.
TEST_F(UsbLink, OnlyTheRemovalOfTheInterfaceThatCarriedTheKeysLosesTheKeyLink) {
    // A second interface with the same ids is opened too. Removing it before any key has arrived,
    // and after keys arrived on kReceiver, records no lost link; neither does removing an unlisted
    // device. Only removing kReceiver records one lost link with false.
    plugIn();
    const QString otherInterface = "/dev/hidraw4";
    hid->attach(FakeHidManager::device(otherInterface, kVid, kPid, "Dravik Inc."));
    ASSERT_TRUE(hid->isOpen(otherInterface));
    hid->sendInputReport(kReceiver, reply(1));
    hid->remove(otherInterface);
    EXPECT_TRUE(dispatcher->linksLost.empty()) << "no key came from anywhere yet";

    hid->attach(FakeHidManager::device(otherInterface, kVid, kPid, "Dravik Inc."));
    hid->sendInputReport(kReceiver, hex("0a0000000021"));
    hid->attach(FakeHidManager::device("/dev/hidraw9", 0x1234, 0x5678));
    hid->remove("/dev/hidraw9");
    hid->remove(otherInterface);
    EXPECT_TRUE(dispatcher->linksLost.empty()) << "the keys' interface is still there";

    hid->remove(kReceiver);
    EXPECT_EQ(dispatcher->linksLost, std::vector<bool>{false});
}

// An unlisted device's removal leaves the serial and the connected state as they were.
TEST_F(UsbLink, RemovingAnUnlistedDeviceChangesNothing) {
    plugIn();
    hid->sendInputReport(kReceiver, reply(1));
    hid->attach(FakeHidManager::device("/dev/hidraw9", 0x1234, 0x5678));
    hid->remove("/dev/hidraw9");
    EXPECT_EQ(item()->sn(), "kxwo120056789abc");
    EXPECT_TRUE(UsbManager::sharedUsbManager()->hidDeviceConnected());
}

}  // namespace

// A paste of recognised text makes the receiver type Ctrl+V: the Control modifier, not GUI+V.
TEST_F(UsbLink, TheVoicePasteTypesControlV) {
    // The paste sends one report whose form depends on devieType, shown for types 0 and 1.
    for (const auto& [devieType, report] :
         {std::pair{qint64{0}, "0aa3011900000000"}, std::pair{qint64{1}, "0a04a10119000000"}}) {
        test::TestEnvironment::restartProgram();
        SetUp();
        plugIn();
        item()->setDevieType(devieType);
        hid->clearOutputReports();
        LinkedVoiceDeviceServices().usbTypePaste();
        ASSERT_EQ(hid->outputReports().size(), 1u);
        EXPECT_EQ(hid->outputReports()[0].data, hex(report)) << devieType;
    }
}

// The ids are stored as upper-case hex text with a 0X prefix and no leading zeros, so 0x0102
// becomes "0X102".
TEST_F(UsbLink, AnIdentifiedReceiverLeavesItsIdsAsTextInTheDeviceDescription) {
    plugIn("Dravik Inc.");
    hid->sendInputReport(kReceiver, hex("0a0000000000"));
    const KXDeviceInfoModel& description =
        KXStoreUserInfoManager::sharedKXStoreUserInfoManager()->deviceInfoModel();
    EXPECT_EQ(description.vid, "0X1EA8");
    EXPECT_EQ(description.pid, "0X102");
}
