#include "device/DpiManger.h"
#include "device/MKeyManager.h"

#include "device/DeviceConfigManger.h"
#include "device/HidOrderService.h"
#include "device/KXHidHelper.h"
#include "device/MouseReport.h"
#include "foundation/KXUserInfoData.h"
#include "platform/KeyValueStore.h"
#include "support/ScriptedMouse.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace sorvel;

namespace {

struct SentCommands {
    QStringList bluetooth;
    QList<int> usb;
};

SentCommands& captureCommands() {
    static SentCommands sent;
    sent = {};
    auto* dpi = DpiManger::sharedDpiManger();
    dpi->setBluetoothSender(
        [](const QByteArray& command) { sent.bluetooth << MouseReport::reportText(command); });
    dpi->setUsbDpiWriter([](int code) { sent.usb << code; });
    return sent;
}

// A mouse of the given sensor type whose reply has been read.
void useSensor(qint64 type) {
    KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setType(type);
    DpiManger::sharedDpiManger()->setMouseDpiArrayWithType(type);
}

}  // namespace

TEST(DpiManger, StepsAndCodesOfEverySensor) {
    struct Case {
        qint64 type;
        QStringList steps;
        QList<int> codes;  // code of each position
    };
    const Case cases[] = {
        {1, {"600dpi", "800dpi", "1000dpi", "1200dpi", "1600dpi"}, {0, 1, 2, 3, 4}},
        {2, {"800dpi", "1200dpi", "1600dpi", "2400dpi"}, {17, 30, 46, 62}},
        {3, {"600dpi", "800dpi", "1000dpi", "1300dpi", "1600dpi"}, {0, 1, 2, 3, 4}},
        {4, {"800dpi", "1000dpi", "1200dpi", "1600dpi"}, {0, 1, 2, 3}},
        {5, {"800dpi", "1000dpi", "1200dpi", "1600dpi"}, {3, 4, 5, 6}},
        {6, {"800dpi", "1200dpi", "1600dpi", "2400dpi", "3200dpi", "4000dpi"}, {14, 23, 34, 45, 56, 66}},
        {7, {"800dpi", "1000dpi", "1200dpi", "1600dpi", "1800dpi", "2400dpi"}, {21, 26, 32, 42, 48, 63}},
    };
    auto* dpi = DpiManger::sharedDpiManger();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        useSensor(c.type);
        EXPECT_EQ(dpi->getMouseDpiArray(), c.steps);
        for (qsizetype position = 0; position < c.codes.size(); ++position) {
            EXPECT_EQ(dpi->getDpiNumWithIndex(position), c.codes[position]);
            // A code the mouse reports back shows the same step.
            EXPECT_EQ(dpi->getIndexWithDpiNum(c.codes[position]), position);
        }
    }
}

TEST(DpiManger, ReportedCodesBetweenTheSteps) {
    struct Case {
        qint64 type;
        int code;
        qsizetype position;
    };
    const Case cases[] = {
        {2, 0, 0},  {2, 29, 0}, {2, 45, 1}, {2, 62, 3}, {2, 200, 3}, {6, 19, 0},
        {6, 34, 2}, {6, 59, 4}, {6, 99, 5}, {7, 22, 1}, {7, 63, 5},  {7, 70, 6},
        {5, 6, 3},  {5, 7, 4},  {5, 2, 4},  {5, 0, 4},  // below the first code: past the list, never negative
    };
    for (const Case& c : cases) {
        useSensor(c.type);
        const qsizetype position = DpiManger::sharedDpiManger()->getIndexWithDpiNum(c.code);
        EXPECT_EQ(position, c.position) << "type " << c.type << " code " << c.code;
        EXPECT_GE(position, 0);
    }
}

TEST(DpiManger, ListKeepsItsTypeForOutOfRangeTypesAndStartsAsTypeOne) {
    auto* dpi = DpiManger::sharedDpiManger();
    const QStringList typeOne{"600dpi", "800dpi", "1000dpi", "1200dpi", "1600dpi"};
    EXPECT_EQ(dpi->getMouseDpiArray(), typeOne);
    // Empty user defaults: the record's type reads 2, so codes follow sensor 2 while the list is type 1's.
    EXPECT_EQ(dpi->getDpiNumWithIndex(2), 46);
    dpi->setMouseDpiArrayWithType(6);
    dpi->setMouseDpiArrayWithType(0);
    dpi->setMouseDpiArrayWithType(8);
    EXPECT_EQ(dpi->getMouseDpiArray().size(), 6);
    EXPECT_EQ(dpi->getIndexWithDpiString("3200dpi"), 4);
    EXPECT_EQ(dpi->getIndexWithDpiString("3300dpi"), DpiManger::NotFound);
}

TEST(DpiManger, SendsTheStepOverTheLinkInUse) {
    SentCommands& sent = captureCommands();
    auto* mouse = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
    auto* dpi = DpiManger::sharedDpiManger();
    useSensor(2);
    mouse->setDeviceConnectionMode(2);
    dpi->setDpiNumByIndex(dpi->getIndexWithDpiString("1600dpi"));
    EXPECT_EQ(sent.bluetooth, QStringList{"0a03222e"});
    useSensor(7);
    for (qint64 mode : {0, 1, 3}) {
        mouse->setDeviceConnectionMode(mode);
        dpi->setDpiNumByIndex(dpi->getIndexWithDpiString("1000dpi"));
    }
    EXPECT_EQ(sent.usb, (QList<int>{26, 26, 26}));
    EXPECT_EQ(sent.bluetooth.size(), 1);
}

TEST(DpiManger, StepsThatNameNoCodeSendNothing) {
    SentCommands& sent = captureCommands();
    auto* mouse = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
    auto* dpi = DpiManger::sharedDpiManger();
    mouse->setDeviceConnectionMode(2);
    useSensor(6);
    dpi->setDpiNumByIndex(dpi->getIndexWithDpiString("900dpi"));  // not in the list
    dpi->setDpiNumByIndex(6);                                     // past the list
    // The list of a six-step sensor while the record says sensor 2, whose table has four codes.
    mouse->setType(2);
    dpi->setDpiNumByIndex(5);
    EXPECT_TRUE(sent.bluetooth.isEmpty());
    EXPECT_TRUE(sent.usb.isEmpty());
    dpi->setDpiNumByIndex(3);
    EXPECT_EQ(sent.bluetooth, QStringList{"0a03223e"});
}

TEST(DpiManger, TheLinksCarryAChosenStepToTheMouse) {
    const auto codeOf = [](qsizetype position) {
        return DpiManger::sharedDpiManger()->getDpiNumWithIndex(position).value();
    };
    const auto mouse = [] { return KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem(); };

    // A mouse on Bluetooth alone: the step goes out as a set-DPI command on its command characteristic.
    {
        DeviceConfigManger::sharedDeviceConfigManger()->getAllConfigDatas();  // the shipped identification
        auto& central = static_cast<test::FakeBleCentral&>(Seam<BleCentral>::get());
        test::ScriptedBluetoothMouse bluetoothMouse(central);
        ASSERT_TRUE(bluetoothMouse.connect());
        ASSERT_EQ(mouse()->deviceConnectionMode(), 2);
        const qsizetype last = DpiManger::sharedDpiManger()->getMouseDpiArray().size() - 1;
        DpiManger::sharedDpiManger()->setDpiNumByIndex(last);
        ASSERT_FALSE(central.writes().empty());
        EXPECT_EQ(central.writes().back().value, KXHidHelper::sharedManager()->sendSetDpiNum(codeOf(last)));
    }

    // A mouse behind the USB receiver: the step goes out as the receiver's DPI report.
    test::TestEnvironment::restartProgram();
    DeviceConfigManger::sharedDeviceConfigManger()->getAllConfigDatas();
    auto& hid = static_cast<test::FakeHidManager&>(Seam<HidManager>::get());
    test::ScriptedUsbReceiver receiver(hid);
    ASSERT_TRUE(receiver.plugIn());
    ASSERT_EQ(mouse()->deviceConnectionMode(), 1);
    DpiManger::sharedDpiManger()->setDpiNumByIndex(0);
    ASSERT_FALSE(hid.outputReports().empty());
    const QByteArray order = HidOrderService::getDpiNumOrder(codeOf(0));
    EXPECT_EQ(hid.outputReports().back().data.left(order.size()), order);
}

TEST(MKeyManager, DefaultsAndValuesThatSurviveARestart) {
    auto* keys = MKeyManager::sharedMKeyManager();
    EXPECT_EQ(keys->type(), 7);
    EXPECT_EQ(keys->mKeyShort(), 9);
    EXPECT_EQ(keys->mKeyLong(), 7);
    EXPECT_EQ(keys->openUrl(), "");
    keys->setMKeyShort(16);
    keys->setMKeyLong(8);
    keys->setType(-1);
    keys->setOpenUrl("https://example.org/");
    test::TestEnvironment::restartProgram();
    keys = MKeyManager::sharedMKeyManager();
    EXPECT_EQ(keys->mKeyShort(), 16);
    EXPECT_EQ(keys->mKeyLong(), 8);
    EXPECT_EQ(keys->type(), -1);
    EXPECT_EQ(keys->openUrl(), "https://example.org/");
    // Stored as unsigned numbers made from the 32-bit value.
    EXPECT_EQ(Seam<KeyValueStore>::get().value("MKeyIndexKey").toULongLong(), 4294967295ull);
}

TEST(MKeyManager, StoredValueThatIsNoNumberReadsAsZero) {
    Seam<KeyValueStore>::get().setValue("MKeyShortIndexKey", "abc");
    EXPECT_EQ(MKeyManager::sharedMKeyManager()->mKeyShort(), 0);
}
