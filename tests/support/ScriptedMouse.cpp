/*
 * Plays the mouse's side for three transports: a fake BLE central, a dbusmock BlueZ and a fake HID
 * manager for the USB receiver. Each connect or plugIn creates the program's shared manager, waits
 * for its first request to the device, answers with one fixed identification report and waits
 * until the shared mouse record reflects it. Keys go out as keyReport reports and SBC audio as
 * notifications or 64-byte input reports; pcmMismatch compares decoded audio with a reference.
 */
#include "support/ScriptedMouse.h"

#include "device/BluetoothService.h"
#include "device/MouseReport.h"
#include "device/UsbManager.h"
#include "foundation/KXUserInfoData.h"
#include "support/AudioFixtures.h"

#include <QTest>

#include <cmath>
#include <functional>

namespace sorvel::test {

namespace {

// The shipped identification lists these as the mouse's service and command characteristic.
constexpr const char* kServiceUuid = "0783FFF1-8535-B5A0-7140-A304D2495CB8";
constexpr const char* kCommandUuid = "FFF0";

KXMouseInfoItem* mouseRecord() {
    return KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
}

// Hands `sbc` to `send` in notifications of `framesPerNotification` frames each.
void inNotifications(const QByteArray& sbc, int framesPerNotification,
                     const std::function<void(const QByteArray&)>& send) {
    // For example three frames per notification and ten frames of input give chunks of three,
    // three, three and one frame; empty input sends nothing.
    const int step = framesPerNotification * MouseReport::SbcFrameSize;
    for (qsizetype offset = 0; offset < sbc.size(); offset += step) {
        send(sbc.mid(offset, step));
    }
}

}  // namespace

QByteArray keyReport(quint8 code) {
    // Zero-filled to the minimum size, with the report id in byte 0 and the key code in byte 5.
    QByteArray report(MouseReport::KeyReportMinSize, '\0');
    report[0] = static_cast<char>(MouseReport::ReportId);
    report[5] = static_cast<char>(code);
    return report;
}

ScriptedBluetoothMouse::ScriptedBluetoothMouse(FakeBleCentral& central) : central_(central) {
    const QList<BleCharacteristic> characteristics{
        FakeBleCentral::characteristic(BluetoothService::OtaWriteUuid, BleProperty::WriteWithoutResponse),
        FakeBleCentral::characteristic(BluetoothService::OtaReadUuid, BleProperty::Notify),
        FakeBleCentral::characteristic(
            kCommandUuid, BleProperty::WriteWithoutResponse | BleProperty::Write | BleProperty::Notify)};
    // One service with the two OTA characteristics and the command characteristic, which the
    // program both writes to and hears from.
    central_.addPeripheral(FakeBleCentral::Peripheral{
        kPeripheral, "Varnel M1", {{FakeBleCentral::service(kServiceUuid), characteristics}}, true});
}

bool ScriptedBluetoothMouse::connect(int timeoutMs) {
    // Makes the shared manager exist, then waits for the program's first write before answering.
    BluetoothService::sharedManager();
    if (!QTest::qWaitFor([this] { return !central_.writes().empty(); }, timeoutMs)) {
        return false;
    }
    // Model 265 (bytes 6 and 9 in the two-byte form), serial 12 34 56 78 90 AB.
    central_.notify(kPeripheral, kCommandUuid, QByteArray::fromHex("0a0100500300092312011234567890ab"));
    return QTest::qWaitFor([] { return mouseRecord()->deviceNum() == 265; }, timeoutMs);
}

void ScriptedBluetoothMouse::key(quint8 code) {
    central_.notify(kPeripheral, kCommandUuid, keyReport(code));
}

void ScriptedBluetoothMouse::audio(const QByteArray& frames) {
    central_.notify(kPeripheral, kCommandUuid, frames);
}

void ScriptedBluetoothMouse::stream(const QByteArray& sbc, int framesPerNotification) {
    inNotifications(sbc, framesPerNotification, [this](const QByteArray& frames) { audio(frames); });
}

ScriptedBluezMouse::ScriptedBluezMouse(MockBluez& bluez) : bluez_(bluez) {
    bluez_.bluez("AddAdapter", {"hci0", "desk"});
    bluez_.bluez("AddDevice", {"hci0", kAddress, "Varnel M1"});
    bluez_.update(kDevicePath, "org.bluez.Device1",
                  {{"UUIDs", QStringList{QString(kServiceUuid).toLower()}}});
    // FFF0 in its full 128-bit form on the Bluetooth base UUID.
    bluez_.addGattService(kDevicePath, kServiceUuid, "0000fff0-0000-1000-8000-00805f9b34fb",
                          {"write-without-response", "write", "notify"});
}

QString ScriptedBluezMouse::commandPath() const {
    return MockBluez::characteristicPath(kDevicePath);
}

bool ScriptedBluezMouse::connect(const std::function<bool()>& replyTaken, int timeoutMs) {
    // The baseline makes the wait below look only for a request written after this connect began,
    // not one left from an earlier connection.
    const int requestsBefore = bluez_.callCount(commandPath(), "WriteValue");
    // ServicesResolved is set before ConnectDevice, so the device already shows resolved services
    // when the connection appears.
    bluez_.update(kDevicePath, "org.bluez.Device1", {{"ServicesResolved", true}});
    bluez_.bluez("ConnectDevice", {"hci0", kAddress});
    if (!QTest::qWaitFor([&] { return bluez_.callCount(commandPath(), "WriteValue") > requestsBefore; },
                         timeoutMs)) {
        return false;
    }
    // Model 265 (bytes 6 and 9 in the two-byte form), serial 12 34 56 78 90 AB.
    notify(QByteArray::fromHex("0a0100500300092312011234567890ab"));
    // The caller decides what counts as the reply being taken; the overload below waits for a
    // serial and model 265.
    return QTest::qWaitFor(replyTaken, timeoutMs);
}

bool ScriptedBluezMouse::connect(int timeoutMs) {
    BluetoothService::sharedManager();
    return connect([] { return !mouseRecord()->sn().isEmpty() && mouseRecord()->deviceNum() == 265; },
                   timeoutMs);
}

void ScriptedBluezMouse::dropOff() {
    // Undoes connect in reverse: notifications stop, services go unresolved, then the device
    // disconnects.
    bluez_.update(commandPath(), "org.bluez.GattCharacteristic1", {{"Notifying", false}});
    bluez_.update(kDevicePath, "org.bluez.Device1", {{"ServicesResolved", false}});
    bluez_.bluez("DisconnectDevice", {"hci0", kAddress});
}

void ScriptedBluezMouse::key(quint8 code) {
    notify(keyReport(code));
}

void ScriptedBluezMouse::audio(const QByteArray& frames) {
    notify(frames);
}

void ScriptedBluezMouse::notify(const QByteArray& value) {
    // A change of Value is sent as PropertiesChanged, the way BlueZ hands a notification to its
    // clients.
    bluez_.update(commandPath(), "org.bluez.GattCharacteristic1", {{"Value", value}});
}

void ScriptedBluezMouse::stream(const QByteArray& sbc, int framesPerNotification) {
    inNotifications(sbc, framesPerNotification, [this](const QByteArray& frames) { audio(frames); });
}

ScriptedUsbReceiver::ScriptedUsbReceiver(FakeHidManager& hid) : hid_(hid) {
    // The receiver's "type a key" command: left Control (modifier 0x01) with the V key (usage 0x19).
    const QByteArray typePaste = QByteArray::fromHex("0a04a10119").leftJustified(8, '\0');
    // Counts only output reports from this receiver that equal the paste command byte for byte,
    // padding included, then calls onTypePaste if one is set.
    hid_.setOutputReportHandler([this, typePaste](const FakeHidManager::OutputReport& report) {
        if (report.device == kDevice && report.data == typePaste) {
            ++typedPastes_;
            if (onTypePaste) {
                onTypePaste();
            }
        }
    });
}

bool ScriptedUsbReceiver::plugIn(int timeoutMs) {
    hid_.attach(FakeHidManager::device(kDevice, 0xABC8, 0xCA07, "Dravik Inc."));
    UsbManager::sharedUsbManager();
    // The program's first output report to the receiver is the cue to answer with the
    // identification report.
    if (!QTest::qWaitFor([this] { return !hid_.outputReports().empty(); }, timeoutMs)) {
        return false;
    }
    // Connected, 80 % battery, model 295 (bytes 6 and 9), serial 12 34 56 78 9A BC.
    hid_.sendInputReport(kDevice, QByteArray::fromHex("0a01005003002723120112345678"
                                                      "9abc00000000"));
    return QTest::qWaitFor([] { return mouseRecord()->devieType() == KXMouseInfoItem::kRawDataReceiverType; },
                           timeoutMs);
}

void ScriptedUsbReceiver::key(quint8 code) {
    hid_.sendInputReport(kDevice, keyReport(code));
}

void ScriptedUsbReceiver::audioFrame(const QByteArray& frame) {
    // The report id, one frame, the rest of the 64-byte report unused.
    hid_.sendInputReport(kDevice, (QByteArray(1, 0x0A) + frame).leftJustified(64, '\0'));
}

void ScriptedUsbReceiver::audioFrames(const QByteArray& sbc) {
    constexpr int frameSize = MouseReport::SbcFrameSize;
    // Only whole frames are sent: input of two and a half frames gives two reports and drops the
    // rest.
    for (qsizetype offset = 0; offset + frameSize <= sbc.size(); offset += frameSize) {
        audioFrame(sbc.mid(offset, frameSize));
    }
}

QByteArray phraseSbc() {
    return deviceFixture("phrase.sbc");
}

QByteArray phraseDecodedPcm() {
    return deviceFixture("phrase.sbcdec.pcm");
}

QString pcmMismatch(const QByteArray& received, const QByteArray& reference) {
    // Different lengths fail at once; otherwise samples are compared by normalized correlation,
    // the dot product over the product of both norms.
    if (received.size() != reference.size()) {
        return QString("%1 bytes of audio instead of %2").arg(received.size()).arg(reference.size());
    }
    const QVector<qint16> a = samplesOf(received);
    const QVector<qint16> b = samplesOf(reference);
    double ab = 0;
    double aa = 0;
    double bb = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    // Scale does not matter: a copy at twice the volume still scores 1, an inverted copy -1, and
    // silence on either side 0.
    const double correlation = (aa > 0 && bb > 0) ? ab / std::sqrt(aa * bb) : 0.0;
    if (correlation < 0.99) {
        return QString("correlation %1 with the decoded phrase").arg(correlation);
    }
    // An empty string means the audio matches.
    return {};
}

}  // namespace sorvel::test
