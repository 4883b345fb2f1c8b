#include "device/BluetoothManager.h"
#include "device/BluetoothService.h"
#include "device/DeviceIdentification.h"
#include "device/KXMyUtils.h"
#include "device/UsbManager.h"
#include "fakes/FakeBleCentral.h"
#include "fakes/FakeBluetoothSettings.h"
#include "fakes/FakeHidManager.h"
#include "fakes/RecordingKeyDispatcher.h"
#include "fakes/VirtualScheduler.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/LanguageManger.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Seam.h"
#include "platform/linux/BluezCentral.h"
#include "support/AlertWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace sorvel;
using test::FakeBleCentral;
using test::waitForAlert;

namespace {
const QString kMouse = "/org/bluez/hci0/dev_11_22_33_44_55_66";
const QString kCommandUuid = "0783B03D-8535-B5A0-7140-A304D2495CB8";
const QString kServiceUuid = "0783FFF0-8535-B5A0-7140-A304D2495CB8";
constexpr quint32 kWriteNoResponse = BleProperty::WriteWithoutResponse | BleProperty::Notify;
constexpr quint32 kBothWrites = BleProperty::WriteWithoutResponse | BleProperty::Write | BleProperty::Notify;

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// A 16-byte device-information reply with bytes 6 = 0x09, 7 = 0x23 and 9 = 0x01 (model 265 in the two-byte
// form, 2 in the one-byte form).
const QByteArray kReply = hex("0a0100500300092312011234567890ab");

class BluetoothLink : public testing::Test {
  protected:
    void SetUp() override {
        clock = &Seam<Scheduler>::install(std::make_unique<test::VirtualScheduler>());
        central = &Seam<BleCentral>::install(std::make_unique<FakeBleCentral>());
        dispatcher = &Seam<KeyDispatcher>::install(std::make_unique<test::RecordingKeyDispatcher>());
        Seam<HidManager>::install(std::make_unique<test::FakeHidManager>());
        DeviceIdentification::setForTesting(QList<QVariantMap>{
            {{"uuid", kServiceUuid.toLower()}},
            {{"uuid", kCommandUuid.toLower()}},
            {{"pid", "0x0102"}, {"vid", "0x1ea8"}},
        });
        NotificationCenter::defaultCenter().addObserver("RefreshViewNotification",
                                                        [this](const Notification&) { ++refreshes; });
    }

    FakeBleCentral::Peripheral mouse(quint32 commandProperties, bool newAgreement,
                                     const QString& id = kMouse) {
        QList<BleCharacteristic> characteristics{
            FakeBleCentral::characteristic(BluetoothService::OtaWriteUuid, BleProperty::WriteWithoutResponse),
            FakeBleCentral::characteristic(BluetoothService::OtaReadUuid, BleProperty::Notify),
            FakeBleCentral::characteristic(kCommandUuid, commandProperties)};
        if (newAgreement) {
            characteristics << FakeBleCentral::characteristic(BluetoothService::NewAgreementUuid,
                                                              BleProperty::Read);
        }
        return FakeBleCentral::Peripheral{
            id, "Varnel M1", {{FakeBleCentral::service(kServiceUuid), characteristics}}, true};
    }

    KXMouseInfoItem* item() { return KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem(); }

    // Starts the link with the adapter on and lets the first tick connect to what is there.
    BluetoothService* startAndConnect() {
        BluetoothService* service = BluetoothService::sharedManager();
        clock->advance(BluetoothService::PowerOnPauseMs + BluetoothService::WaitIntervalMs);
        return service;
    }

    test::VirtualScheduler* clock = nullptr;
    FakeBleCentral* central = nullptr;
    test::RecordingKeyDispatcher* dispatcher = nullptr;
    int refreshes = 0;
};

TEST_F(BluetoothLink, WithoutAMouseItAsksEverySecondAfterTheFirstAndNeverConnects) {
    BluetoothService* service = BluetoothService::sharedManager();  // returns at once: no pause of the thread
    clock->runDue();
    EXPECT_EQ(service->bleWorkState(), "蓝牙已打开");
    EXPECT_EQ(central->retrieveCount(), 0);
    clock->advance(BluetoothService::PowerOnPauseMs);
    EXPECT_EQ(central->retrieveCount(), 0);  // no request at the moment the wait starts
    clock->advance(BluetoothService::WaitIntervalMs);
    EXPECT_EQ(central->retrieveCount(), 1);
    EXPECT_EQ(central->lastRetrievedUuids().size(), 2);
    EXPECT_TRUE(central->lastRetrievedUuids().contains(kServiceUuid));  // upper-cased
    clock->advance(3 * BluetoothService::WaitIntervalMs);
    EXPECT_EQ(central->retrieveCount(), 4);
    EXPECT_TRUE(central->connectRequests().isEmpty());
    EXPECT_FALSE(service->connected());
}

TEST_F(BluetoothLink, ConnectsTurnsOnNotificationsAndAsksForInformationHalfASecondLater) {
    central->addPeripheral(mouse(kBothWrites, true));
    BluetoothService* service = startAndConnect();
    EXPECT_EQ(central->connectRequests(), QStringList{kMouse});
    EXPECT_TRUE(service->connected());
    EXPECT_TRUE(service->isNewAgreement());
    EXPECT_EQ(service->BLEName(), "Varnel M1");
    EXPECT_TRUE(central->isNotifying(kMouse, kCommandUuid));
    EXPECT_FALSE(central->isNotifying(kMouse, BluetoothService::OtaReadUuid));
    EXPECT_EQ(service->OTAWriteCharacteristic()->uuid, BluetoothService::OtaWriteUuid);
    EXPECT_EQ(service->OTAReadCharacteristic()->uuid, BluetoothService::OtaReadUuid);
    EXPECT_EQ(item()->deviceConnectionMode(), 2);
    EXPECT_FALSE(service->isWaiting());

    EXPECT_TRUE(central->writes().empty());
    clock->advance(BluetoothService::InfoRequestDelayMs);
    ASSERT_EQ(central->writes().size(), 1u);
    EXPECT_EQ(central->writes()[0].value, hex("0a04a00000"));
    EXPECT_TRUE(central->writes()[0].withResponse);  // both kinds allowed: with response

    // The reply is read with the two-byte model number of the newer protocol.
    central->notify(kMouse, kCommandUuid, kReply);
    clock->runDue();
    EXPECT_EQ(item()->deviceNum(), 265);
    EXPECT_EQ(item()->sn(), "kxwo1200567890ab");
    clock->advance(3 * BluetoothService::WaitIntervalMs);
    EXPECT_EQ(central->retrieveCount(), 1);  // the wait ended with the connection
}

TEST_F(BluetoothLink, AnOlderMouseGetsTheOneByteModelAndWritesWithoutResponse) {
    central->addPeripheral(mouse(kWriteNoResponse, false));
    BluetoothService* service = startAndConnect();
    EXPECT_FALSE(service->isNewAgreement());
    clock->advance(BluetoothService::InfoRequestDelayMs);
    ASSERT_EQ(central->writes().size(), 1u);
    EXPECT_FALSE(central->writes()[0].withResponse);
    central->notify(kMouse, kCommandUuid, kReply);
    clock->runDue();
    EXPECT_EQ(item()->deviceNum(), 2);
}

TEST_F(BluetoothLink, ACommandCharacteristicMustAllowWritesWithoutResponse) {
    central->addPeripheral(mouse(BleProperty::Write | BleProperty::Notify, false));
    BluetoothService* service = startAndConnect();
    EXPECT_FALSE(service->connected());
    EXPECT_TRUE(service->isWaiting());
    service->sendData(hex("0a0322 02"));
    EXPECT_TRUE(central->writes().empty());
}

TEST_F(BluetoothLink, AKeyReportLeftInTheCharacteristicIsNotReplayedAtConnect) {
    // The mouse's command characteristic still holds its last report, a dictation key press; reading it after
    // notifications start would hand that press to the parser again and start a recording nobody asked for.
    central->setReadValue(kCommandUuid, hex("0a0000000021"));
    central->addPeripheral(mouse(kWriteNoResponse, false));
    startAndConnect();
    clock->advance(BluetoothService::InfoRequestDelayMs);
    EXPECT_TRUE(central->readRequests().isEmpty());
    EXPECT_TRUE(dispatcher->calls.empty());

    central->notify(kMouse, kCommandUuid, hex("0a0000000021"));
    clock->runDue();
    ASSERT_EQ(dispatcher->calls.size(), 1u);
    EXPECT_EQ(dispatcher->calls.back(), std::make_pair(PressType(21), true));
}

TEST_F(BluetoothLink, FirmwareUpdateAnswersReachOnlyTheUpdater) {
    central->addPeripheral(mouse(kWriteNoResponse, false));
    startAndConnect();
    dispatcher->calls.clear();
    central->notify(kMouse, BluetoothService::OtaReadUuid, hex("0a0000000021"));
    clock->runDue();
    EXPECT_TRUE(dispatcher->calls.empty());  // no updater: dropped

    QList<QByteArray> answers;
    BluetoothService::sharedManager()->setOtaResponseHandler(
        [&](const QByteArray& value) { answers << value; });
    central->notify(kMouse, BluetoothService::OtaReadUuid, hex("0100000000100000"));
    clock->runDue();
    EXPECT_EQ(answers, QList<QByteArray>{hex("0100000000100000")});
    EXPECT_TRUE(dispatcher->calls.empty());
}

TEST_F(BluetoothLink, DuringAFirmwareUpdateADiscoveryOnlyRecordsTheCharacteristics) {
    central->addPeripheral(mouse(kWriteNoResponse, false));
    BluetoothService* service = BluetoothService::sharedManager();
    service->TestMethodWithState(true);
    clock->advance(BluetoothService::PowerOnPauseMs + BluetoothService::WaitIntervalMs);
    EXPECT_TRUE(service->isOTAWorking());
    EXPECT_TRUE(service->writeCharacteristic().has_value());
    EXPECT_FALSE(service->connected());
    EXPECT_FALSE(central->isNotifying(kMouse, kCommandUuid));
}

TEST_F(BluetoothLink, ADisconnectionForgetsTheSerialRecomputesTheModeAndWaitsAgain) {
    central->addPeripheral(mouse(kWriteNoResponse, false));
    central->addPeripheral(mouse(kWriteNoResponse, false, "/org/bluez/hci0/dev_other"));
    central->disconnectFromSystem("/org/bluez/hci0/dev_other");
    BluetoothService* service = startAndConnect();
    central->notify(kMouse, kCommandUuid, kReply);
    clock->runDue();
    ASSERT_FALSE(item()->sn().isEmpty());
    refreshes = 0;

    central->disconnectFromSystem(kMouse);
    clock->runDue();
    EXPECT_FALSE(service->connected());
    EXPECT_EQ(service->BLEName(), "Not connected");
    EXPECT_EQ(item()->sn(), "");
    EXPECT_EQ(item()->deviceNum(), 2);  // the model stays
    EXPECT_EQ(item()->deviceConnectionMode(), 0);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(central->cancelledPeripherals(), QStringList{kMouse});
    EXPECT_TRUE(service->isWaiting());
    const int before = central->retrieveCount();
    clock->advance(BluetoothService::WaitIntervalMs);
    EXPECT_EQ(central->retrieveCount(), before + 1);
    service->sendData(hex("0a04a00000"));
    EXPECT_EQ(central->writes().size(), 0u);  // nothing held: nothing written
}

TEST_F(BluetoothLink, AnotherPeripheralsDisconnectionLeavesTheLinkAlone) {
    central->addPeripheral(mouse(kWriteNoResponse, false));
    BluetoothService* service = startAndConnect();
    service->peripheralDisconnected("/org/bluez/hci0/dev_stranger", {});
    EXPECT_TRUE(service->connected());
    EXPECT_EQ(service->discoveredPeripheral(), kMouse);
    EXPECT_TRUE(central->cancelledPeripherals().isEmpty());
}

TEST_F(BluetoothLink, PoweringOffStopsTheWaitAndPoweringOnStartsItAfterASecond) {
    BluetoothService* service = BluetoothService::sharedManager();
    clock->advance(BluetoothService::PowerOnPauseMs + BluetoothService::WaitIntervalMs);
    EXPECT_EQ(central->retrieveCount(), 1);
    central->setState(BleCentralState::PoweredOff);
    clock->advance(5 * BluetoothService::WaitIntervalMs);
    EXPECT_EQ(central->retrieveCount(), 1);
    EXPECT_EQ(service->bleWorkState(), "蓝牙已关闭");

    // Powered off again during the pause: the wait never starts.
    central->setState(BleCentralState::PoweredOn);
    clock->advance(500);
    central->setState(BleCentralState::PoweredOff);
    clock->advance(5 * BluetoothService::WaitIntervalMs);
    EXPECT_EQ(central->retrieveCount(), 1);

    central->addPeripheral(mouse(kWriteNoResponse, false));
    central->setState(BleCentralState::PoweredOn);
    clock->advance(BluetoothService::PowerOnPauseMs + BluetoothService::WaitIntervalMs);
    EXPECT_TRUE(service->connected());
}

TEST_F(BluetoothLink, OtherStatesOnlyNameThemselves) {
    struct Case {
        BleCentralState state;
        const char* text;
    };
    BluetoothService* service = BluetoothService::sharedManager();
    for (const Case& c :
         {Case{BleCentralState::Unknown, "未知蓝牙状态"}, Case{BleCentralState::Resetting, "蓝牙重置"},
          Case{BleCentralState::Unsupported, "该设备不支持蓝牙"}}) {
        central->setState(c.state);
        clock->runDue();
        EXPECT_EQ(service->bleWorkState(), c.text);
    }
}

TEST_F(BluetoothLink, RefusedAccessShowsOneAlertWhoseFirstButtonOpensTheBluetoothSettings) {
    auto& settings = Seam<BluetoothSettings>::install(std::make_unique<test::FakeBluetoothSettings>(true));
    central->setState(BleCentralState::Unauthorized);
    BluetoothService* service = BluetoothService::sharedManager();
    clock->runDue();
    EXPECT_EQ(service->bleWorkState(), "未授权蓝牙权限");
    QMessageBox* alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), XRLLocalizedString::xrlAppLocalizedString("抱歉，我们检测到您未授权蓝牙权限"));
    ASSERT_EQ(alert->buttons().size(), 2);
    alert->defaultButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return settings.opened == 1; }, 2000));
    EXPECT_EQ(central->retrieveCount(), 0);
}

TEST_F(BluetoothLink, WithoutBluetoothSettingsTheAlertOnlyExplains) {
    auto& settings = Seam<BluetoothSettings>::install(std::make_unique<test::FakeBluetoothSettings>(false));
    central->setState(BleCentralState::Unauthorized);
    BluetoothService::sharedManager();
    clock->runDue();
    QMessageBox* alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_EQ(alert->buttons().size(), 1);
    alert->buttons().first()->click();
    QTest::qWait(20);
    EXPECT_EQ(settings.opened, 0);
}

TEST_F(BluetoothLink, TheAccessAlertsSpeakTheInterfaceLanguage) {
    BluetoothService::sharedManager();
    clock->runDue();
    for (const bool canOpenSettings : {true, false}) {
        Seam<BluetoothSettings>::install(std::make_unique<test::FakeBluetoothSettings>(canOpenSettings));
        for (uint row = 0; row < LanguageManger::kUiLanguageCount; ++row) {
            LanguageManger::sharedLanguageManger()->setUiLanguageIndex(row);
            const QString code = LanguageManger::sharedLanguageManger()->readUILanguageCode();
            const QHash<QString, QString> table = XRLLocalizedString::tableForLanguage(code);
            central->setState(BleCentralState::Unauthorized);
            clock->runDue();
            QMessageBox* alert = waitForAlert();
            ASSERT_NE(alert, nullptr) << code.toStdString();
            const QStringList shown =
                QStringList{alert->text(), alert->informativeText()} + test::buttonTitles(alert);
            EXPECT_EQ(shown.size(), canOpenSettings ? 4 : 3);
            for (const QString& text : shown) {
                EXPECT_TRUE(table.values().contains(text))
                    << code.toStdString() << ": " << text.toStdString();
                if (row >= 2 && row != 4) {  // neither Chinese nor Japanese: no Han characters at all
                    EXPECT_FALSE(text.contains(QRegularExpression("\\p{Han}"))) << text.toStdString();
                }
            }
            alert->buttons().last()->click();
            ASSERT_TRUE(QTest::qWaitFor([] { return test::openAlerts().isEmpty(); }, 2000))
                << code.toStdString();
            central->setState(BleCentralState::PoweredOn);
            clock->runDue();
        }
    }
}

TEST_F(BluetoothLink, AnUnchangedAnswerToTheSecondlyAskIsLoggedOnce) {
    QStringList lines;
    log::setSinkForTesting([&lines](const QString& line) { lines << line; });
    BluetoothService::sharedManager();
    clock->advance(BluetoothService::PowerOnPauseMs + 10 * BluetoothService::WaitIntervalMs);
    EXPECT_EQ(central->retrieveCount(), 10);
    EXPECT_EQ(lines.filter("Peripheral count：0").size(), 1) << lines.join("").toStdString();
    central->addPeripheral(mouse(kWriteNoResponse, false));
    clock->advance(BluetoothService::WaitIntervalMs);
    EXPECT_EQ(lines.filter("Peripheral count：1").size(), 1) << lines.join("").toStdString();
}

TEST_F(BluetoothLink, WithoutASystemBusTheLogSaysSoWithoutContradictingIt) {
    QStringList lines;
    log::setSinkForTesting([&lines](const QString& line) { lines << line; });
    Seam<BleCentral>::install(std::make_unique<BluezCentral>(
        QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "sorvel-service-no-bus")));
    BluetoothService* service = BluetoothService::sharedManager();
    clock->advance(BluetoothService::PowerOnPauseMs + 3 * BluetoothService::WaitIntervalMs);
    EXPECT_EQ(lines.filter("no D-Bus system bus").size(), 1) << lines.join("").toStdString();
    EXPECT_EQ(lines.filter("该设备不支持蓝牙").size(), 0) << lines.join("").toStdString();
    EXPECT_EQ(service->bleWorkState(), "未知蓝牙状态");
    SharedInstance<BluetoothService>::reset();
    Seam<BleCentral>::install(std::make_unique<FakeBleCentral>());
    QDBusConnection::disconnectFromBus("sorvel-service-no-bus");
}

TEST_F(BluetoothLink, TheConnectionModeFollowsBothLinks) {
    auto& hid = static_cast<test::FakeHidManager&>(Seam<HidManager>::get());
    EXPECT_EQ(KXMyUtils::getsTheConnectionModeOfTheCurrentDevice(), 0);
    EXPECT_FALSE(SharedInstance<BluetoothService>::exists());  // asking created no link

    central->addPeripheral(mouse(kWriteNoResponse, false));
    startAndConnect();
    hid.attach(test::FakeHidManager::device("/dev/hidraw3", 0x1EA8, 0x0102, "Tolvex.AI"));
    UsbManager::sharedUsbManager();
    clock->advance(UsbManager::InfoRequestDelayMs);
    hid.sendInputReport("/dev/hidraw3", kReply + hex("0000"));
    EXPECT_EQ(item()->deviceConnectionMode(), 3);
    const qint64 model = item()->deviceNum();
    ASSERT_NE(model, 0);

    // Bluetooth goes: commands now go to the receiver, which is asked again and fills the serial again.
    hid.clearOutputReports();
    central->disconnectFromSystem(kMouse);
    clock->runDue();
    EXPECT_EQ(item()->deviceConnectionMode(), 1);
    EXPECT_EQ(item()->deviceNum(), model);
    ASSERT_EQ(hid.outputReports().size(), 1u);
    EXPECT_EQ(hid.outputReports()[0].data, hex("0a04a00000000000"));
    hid.sendInputReport("/dev/hidraw3", kReply + hex("0000"));
    EXPECT_EQ(item()->sn(), "kxwo1200567890ab");

    // The receiver goes while Bluetooth is back: the model stays and Bluetooth is asked for the serial.
    central->connectToSystem(kMouse);
    clock->advance(BluetoothService::WaitIntervalMs);
    ASSERT_TRUE(BluetoothService::sharedManager()->connected());
    const size_t writes = central->writes().size();
    hid.remove("/dev/hidraw3");
    EXPECT_EQ(item()->deviceConnectionMode(), 2);
    EXPECT_EQ(item()->deviceNum(), model);
    ASSERT_EQ(central->writes().size(), writes + 1);
    EXPECT_EQ(central->writes().back().value, hex("0a04a00000"));
}

}  // namespace
