/*
 * Runs the bridge's hardware-setting requests against a scripted mouse in each connection mode and
 * checks which bytes leave over each link. The fixture puts a fake BLE central and a fake HID
 * manager behind their seams and loads the device identification. It routes DpiManger's Bluetooth
 * and USB outputs to the link services, then attaches the scripted receiver, the Bluetooth mouse
 * or both, as the parameter's bits say, and waits until the program reports that mode. It then
 * marks the fakes' write counts, so sentOverBluetooth and sentOverUsb return only what later
 * requests caused. ask unwraps the reply's "data" text into a JSON object.
 */
#include "shell/bridge/ApplicationManager.h"

#include "device/BluetoothService.h"
#include "device/DeviceConfigManger.h"
#include "device/DpiManger.h"
#include "device/HidOrderService.h"
#include "device/KXHidHelper.h"
#include "device/KXMyUtils.h"
#include "device/UsbManager.h"
#include "fakes/FakeBleCentral.h"
#include "fakes/FakeHidManager.h"
#include "foundation/LanguageManger.h"
#include "platform/Seam.h"
#include "support/ScriptedMouse.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTest>

#include <optional>

using namespace sorvel;
using test::FakeBleCentral;
using test::FakeHidManager;

namespace {
// The mouse over no link (0), the USB receiver (1), Bluetooth (2) or both (3), and what the program sends it.
class BridgeHardware : public testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        // The fakes go in first because the scripted receiver and mouse are built on them further
        // down (from *hid and *central).
        central = &Seam<BleCentral>::install(std::make_unique<FakeBleCentral>());
        hid = &Seam<HidManager>::install(std::make_unique<FakeHidManager>());
        DeviceConfigManger::sharedDeviceConfigManger()->getAllConfigDatas();  // the shipped identification
        DpiManger* dpi = DpiManger::sharedDpiManger();
        // DPI changes go through the BluetoothService and UsbManager singletons, so a DPI request
        // ends up in the same fake write logs that the tests read.
        dpi->setBluetoothSender(
            [](const QByteArray& command) { BluetoothService::sharedManager()->sendData(command); });
        dpi->setUsbDpiWriter([](int code) { UsbManager::sharedUsbManager()->hidRequestWriteDpiNum(code); });
        receiver.emplace(*hid);
        mouse.emplace(*central);
        // Each helper waits until the mouse record shows its link's reply; the record takes only the first
        // reply, so with both links the second helper's wait is cut short and the connection mode decides.
        if (mode() & 1) {
            // Bit 1 of the parameter attaches the USB receiver, bit 2 the Bluetooth mouse; mode 3
            // sets both bits and passes each helper a different argument than it gets alone.
            receiver->plugIn(mode() == 3 ? 10000 : 3000);
        }
        if (mode() & 2) {
            mouse->connect(mode() == 3 ? 1000 : 10000);
        }
        // Mode 0 is also awaited: with nothing attached the program must report 0. If the mode
        // does not appear within 5000 ms, the ASSERT stops the test before any request is made.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return KXMyUtils::getsTheConnectionModeOfTheCurrentDevice() == mode(); }, 5000));
        // Writes made while connecting are counted here, so they are never taken for a request's
        // output.
        bluetoothBefore = central->writes().size();
        usbBefore = hid->outputReports().size();
    }

    int mode() const { return GetParam(); }

    // Collects the values of all central writes from index bluetoothBefore on; with 4 writes at
    // the mark and 5 now, the result holds just the fifth.
    QList<QByteArray> sentOverBluetooth() const {
        QList<QByteArray> sent;
        for (size_t i = bluetoothBefore; i < central->writes().size(); ++i) {
            sent << central->writes()[i].value;
        }
        return sent;
    }

    // Same as sentOverBluetooth, but for the HID output reports made since usbBefore.
    QList<QByteArray> sentOverUsb() const {
        QList<QByteArray> sent;
        for (size_t i = usbBefore; i < hid->outputReports().size(); ++i) {
            sent << hid->outputReports()[i].data;
        }
        return sent;
    }

    // The envelope's "data" member is itself JSON text, so it is parsed twice. A missing or
    // non-JSON "data" yields an empty object, which then fails the tests' comparisons.
    static QJsonObject ask(const QString& request) {
        const QString envelope =
            ApplicationManager::sharedApplicationManager()->getCustomPortContentWith(request);
        const QString data = QJsonDocument::fromJson(envelope.toUtf8()).object().value("data").toString();
        return QJsonDocument::fromJson(data.toUtf8()).object();
    }

    FakeBleCentral* central = nullptr;
    FakeHidManager* hid = nullptr;
    std::optional<test::ScriptedUsbReceiver> receiver;
    std::optional<test::ScriptedBluetoothMouse> mouse;
    size_t bluetoothBefore = 0;
    size_t usbBefore = 0;
};

// Pads a command with zero bytes to the output report size, e.g. a 3-byte command and a size of 8
// give 3 bytes plus 5 zeros. leftJustified does not truncate, so a longer command stays whole.
QByteArray usbReport(const QByteArray& command) {
    return command.leftJustified(UsbManager::OutputReportSize, '\0');
}
}  // namespace

// Each pass asks with a different spelling of the switch ("true", then "0"). The stored setting
// must follow both. A command goes out only when a single link is up: in modes 0 and 3 neither
// link receives anything.
TEST_P(BridgeHardware, TheUrlKeySwitchIsStoredAndSentOnlyOverASingleLink) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        // The marks are reset on each pass, so the second pass does not see the command from the
        // first.
        bluetoothBefore = central->writes().size();
        usbBefore = hid->outputReports().size();
        const QJsonObject reply =
            ask(QString("device/mouse/setHardwareSetting?enableOpenUrl=%1").arg(on ? "true" : "0"));
        EXPECT_EQ(
            reply,
            (QJsonObject{
                {"dpi", ""}, {"dpiIndex", 0}, {"enableLight", -1}, {"enableOpenUrl", on}, {"iC", "V"}}));
        EXPECT_EQ(LanguageManger::sharedLanguageManger()->enableOpenUrl(), on);
        const QByteArray command = HidOrderService::getSetURLState(on ? 1 : 0);
        EXPECT_EQ(sentOverUsb(), mode() == 1 ? QList<QByteArray>{usbReport(command)} : QList<QByteArray>{});
        EXPECT_EQ(sentOverBluetooth(),
                  mode() == 2 ? QList<QByteArray>{KXHidHelper::sharedManager()->sendSetURLState(on ? 1 : 0)}
                              : QList<QByteArray>{});
    }
}

// The second-to-last step is used. With at least 3 steps its index is at least 1, so it cannot be
// mistaken for the index 0 that refused texts answer. Unlike the URL switch, DPI in mode 3 goes
// over USB only.
TEST_P(BridgeHardware, ADpiStepOfTheListIsSentAndAnyOtherTextSendsNothing) {
    DpiManger* dpi = DpiManger::sharedDpiManger();
    const QStringList steps = dpi->getMouseDpiArray();
    ASSERT_GE(steps.size(), 3);
    const qsizetype index = steps.size() - 2;
    // getDpiNumWithIndex's result is dereferenced without a check, so the list step at this index
    // must map to a code.
    const int code = *dpi->getDpiNumWithIndex(index);

    const QJsonObject reply = ask("device/mouse/setHardwareSetting?dpi=" + steps[index]);
    EXPECT_EQ(reply.value("dpi"), QJsonValue(steps[index]));
    EXPECT_EQ(reply.value("dpiIndex"), QJsonValue(static_cast<qint64>(index)));
    const bool overBluetooth = mode() == 2;
    const bool overUsb = mode() == 1 || mode() == 3;
    EXPECT_EQ(sentOverBluetooth(), overBluetooth
                                       ? QList<QByteArray>{KXHidHelper::sharedManager()->sendSetDpiNum(code)}
                                       : QList<QByteArray>{});
    EXPECT_EQ(sentOverUsb(), overUsb ? QList<QByteArray>{usbReport(HidOrderService::getDpiNumOrder(code))}
                                     : QList<QByteArray>{});

    // A step the list lacks, or a text without "dpi", sends nothing and answers the first position.
    for (const QString& text : {QString("99999dpi"), QString("dpi"), QString("1200")}) {
        SCOPED_TRACE(text.toStdString());
        bluetoothBefore = central->writes().size();
        usbBefore = hid->outputReports().size();
        const QJsonObject refused = ask("device/mouse/setHardwareSetting?dpi=" + text);
        EXPECT_EQ(refused.value("dpi"), QJsonValue(text));
        EXPECT_EQ(refused.value("dpiIndex"), QJsonValue(0));
        EXPECT_TRUE(sentOverBluetooth().isEmpty());
        EXPECT_TRUE(sentOverUsb().isEmpty());
    }
}

// All four link combinations run every test of the suite.
INSTANTIATE_TEST_SUITE_P(ConnectionModes, BridgeHardware, testing::Values(0, 1, 2, 3));
