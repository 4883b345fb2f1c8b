/*
 * Runs the link to the USB receiver. The constructor registers device-added, device-removed and
 * input-report callbacks with the HID manager, and hands the DPI manager a writer that routes DPI
 * codes here. A listed receiver interface that opens becomes deviceRef_, and two seconds later it
 * is asked for device information. Each later input report goes to one of three readers: the
 * serial reader when isMorlix() holds, SBC audio when the report begins 0x0A 0x9C, and otherwise
 * the device-information reader plus the key dispatcher. Replies fill the shared mouse record and
 * post refresh notifications. Removal clears the record's serial, closes the interface and, if
 * that interface delivered keys, reports the lost key link.
 */
#include "device/UsbManager.h"

#include "device/KXStoreUserInfoManager.h"

#include "device/BluetoothService.h"
#include "device/DeviceIdentification.h"
#include "device/DeviceInfoReply.h"
#include "device/DpiManger.h"
#include "device/HidOrderService.h"
#include "device/KXHidHelper.h"
#include "device/KXMyUtils.h"
#include "device/KeyDispatcher.h"
#include "device/MouseReport.h"
#include "device/SBCUtil.h"
#include "foundation/KXUserInfoData.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Seam.h"

namespace sorvel {
namespace {
constexpr quint16 kGenericDesktopPage = 0x01;
// Receivers of the maker: always connected, and their replies carry the two-byte model number.
const QStringList kAlwaysConnected = {"vvqo.Ltd", "Tolvex.AI", "Tolvex.usbAudio"};
// Replies from these manufacturers are read with the two-byte model number. The list holds the
// always-connected ones plus one more.
const QStringList kTwoByteModel = {"vvqo.Ltd", "Tolvex.AI", "Tolvex.usbAudio", "Dravik Inc."};

KXMouseInfoItem* record() {
    return KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
}

// Ids print in lower-case hex without padding: vendor 0x1EA7 and product 0x0066 print as
// "1ea7:66".
QString describe(const HidDeviceInfo& device) {
    return QStringLiteral("%1 (%2:%3 %4)")
        .arg(device.id, QString::number(device.vendorId, 16), QString::number(device.productId, 16),
             device.manufacturer);
}

// Reads the byte as unsigned, so comparisons with constants such as 0x9C hold; a signed char above
// 0x7F would be negative.
quint8 at(const QByteArray& report, int index) {
    return static_cast<quint8>(report.at(index));
}
}  // namespace

UsbManager* UsbManager::sharedUsbManager() {
    return &SharedInstance<UsbManager>::get();
}

UsbManager::UsbManager() : hid_(Seam<HidManager>::get()) {
    // A DPI step chosen on the settings page goes out through the receiver unless the mouse is on Bluetooth
    // alone; with no receiver held the report is dropped.
    DpiManger::sharedDpiManger()->setUsbDpiWriter([](int dpiCode) {
        // exists() keeps the writer from creating a UsbManager, and so starting HID watching, just
        // to send a DPI step.
        if (SharedInstance<UsbManager>::exists()) {
            sharedUsbManager()->hidRequestWriteDpiNum(dpiCode);
        }
    });
    // The callbacks, in order, handle a device added, a device removed, and an input report with
    // the id of the interface it came from.
    hid_.start({[this](const HidDeviceInfo& device) { robotPenUSBConnectDevice(device); },
                [this](const HidDeviceInfo& device) { robotPenUSBRomveDevice(device); },
                [this](const QString& device, const QByteArray& report) {
                    robotPenUSBDataHandleWithDeviceRef(device, report);
                }});
}

// Matches on vendor and product id alone. The entry's model and rawdata are only consulted later,
// in setPidAndVidWithDeviceRef.
bool UsbManager::isCurrentDecive(const HidDeviceInfo& device) const {
    for (const DeviceIdentification::Receiver& receiver : DeviceIdentification::receivers()) {
        if (receiver.pid == device.productId && receiver.vid == device.vendorId) {
            return true;
        }
    }
    return false;
}

QString UsbManager::getManufacturer() const {
    return deviceRef_ ? deviceRef_->manufacturer : QString();
}

bool UsbManager::isMorlix() const {
    return deviceRef_ && deviceRef_->vendorId == MorlixVendorId && deviceRef_->productId == MorlixProductId;
}

void UsbManager::robotPenUSBConnectDevice(const HidDeviceInfo& device) {
    // Mice and keyboards (the receiver's pointer and keyboard interfaces among them) stay the desktop's.
    // Only listed receivers are opened at all.
    if (device.primaryUsagePage == kGenericDesktopPage || !isCurrentDecive(device) || !hid_.open(device.id)) {
        return;
    }
    // The interface opened last becomes the command target and replaces any earlier one. opened_
    // keeps every opened interface so that each one can be closed on removal.
    deviceRef_ = device;
    opened_.insert(device.id, device);
    KXLog("插入USB:%1", describe(device));
    // After InfoRequestDelayMs (2000 ms), initDeviceInfo sends to whatever deviceRef_ is at that
    // moment.
    infoRequest_.start(InfoRequestDelayMs, [this] { initDeviceInfo(); });
}

void UsbManager::robotPenUSBRomveDevice(const HidDeviceInfo& device) {
    if (!isCurrentDecive(device)) {
        return;
    }
    KXLog("拔出USB:%1", describe(device));
    // Any removed interface with listed ids clears the flag, including one that connect never
    // opened, such as its generic-desktop interface.
    hidDeviceConnected_ = false;
    KXMouseInfoItem* item = record();
    // Bluetooth counts as staying only when its service already exists and reports connected.
    // exists() avoids creating the service here.
    const bool bluetoothStays =
        SharedInstance<BluetoothService>::exists() && BluetoothService::sharedManager()->connected();
    // The serial is cleared in both branches. getHidDataWithBuf only reads replies while the
    // serial is empty, so this lets the next reply be taken in.
    item->setSn("");
    if (bluetoothStays) {
        // The mouse is still on Bluetooth: keep its model and let the Bluetooth reply fill the serial again.
        BluetoothService::sharedManager()->sendData(KXHidHelper::sharedManager()->sendGetBleInfo());
    } else {
        item->setDeviceNum(0);
    }
    KXMyUtils::getsTheConnectionModeOfTheCurrentDevice();
    NotificationCenter::defaultCenter().post("RefreshViewNotification");
    // remove returns how many entries it dropped, so only interfaces that were opened get closed.
    if (opened_.remove(device.id) > 0) {
        hid_.close(device.id);
    }
    // Only removing the held interface drops deviceRef_ and cancels the pending information
    // request. Removing another interface leaves commands going to the held one.
    if (deviceRef_ && deviceRef_->id == device.id) {
        deviceRef_.reset();
        infoRequest_.stop();
    }
    // The interface that carried the keys is gone: a key held down now never sends its release.
    if (device.id == keyDevice_) {
        keyDevice_.clear();
        // tryGet gives null when no dispatcher is registered. false marks the lost link as not
        // Bluetooth, the same flag pressActionWithBuf passes.
        if (KeyDispatcher* dispatcher = Seam<KeyDispatcher>::tryGet()) {
            dispatcher->keyLinkLost(false);
        }
    }
}

void UsbManager::robotPenUSBDataHandleWithDeviceRef(const QString& device, const QByteArray& report) {
    // When isMorlix() holds, every report goes to the serial reader, and none is read as audio or
    // keys.
    if (isMorlix()) {
        getOtherHidDatasWithBuf(report);
        return;
    }
    // The size check keeps both byte reads in range.
    if (report.size() >= 2 && at(report, 0) == MouseReport::ReportId && at(report, 1) == 0x9C) {
        audioDataWithBuf(report);
        return;
    }
    // Every other report is offered both as a device-information reply and as a key report, and
    // each reader rejects what is not its kind.
    getHidDataWithBuf(report);
    // Only a report that decodes to a key records its interface, so keyLinkLost fires only when
    // the interface that last carried keys is removed.
    if (pressActionWithBuf(report) != PressCode::NoKey) {
        keyDevice_ = device;
    }
    // The ids and receiver class are refreshed after every non-audio report from an opened
    // interface, so the class check sees the model number a reply has just stored.
    if (opened_.contains(device)) {
        setPidAndVidWithDeviceRef(opened_.value(device));
    }
}

void UsbManager::getOtherHidDatasWithBuf(const QByteArray& report) {
    // The size check comes first so that byte 7 is in range.
    if (report.size() < 8 || at(report, 7) != 0x40) {
        return;
    }
    // Bytes 5 to 2 in reverse order, a hyphen, then bytes 7 and 6, upper-cased. For example, bytes
    // 2 to 7 = 11 22 33 44 55 40 give "44332211-4055".
    const QString serial = QString::asprintf("%02x%02x%02x%02x-%02x%02x", at(report, 5), at(report, 4),
                                             at(report, 3), at(report, 2), at(report, 7), at(report, 6))
                               .toUpper();
    KXMouseInfoItem* item = record();
    item->setSn(serial);
    KXLog(">>> SN ：%1", serial);
    // On this path the model number and the connected state are fixed, not read from the report.
    item->setDeviceNum(205);
    hidDeviceConnected_ = true;
    NotificationCenter::defaultCenter().post("KeyboardEventNotification");
    refreshLater();
}

void UsbManager::audioDataWithBuf(const QByteArray& report) {
    // mid(1) drops the report id so that the frames start at 0x9C. Only whole 32-byte frames of
    // the rest are decoded.
    const std::optional<QByteArray> pcm = SBCUtil::shareInstance()->sbc2PCM(report.mid(1));
    if (pcmCallBack_ && pcm && !pcm->isEmpty()) {
        // The copy keeps the callback alive even if running it replaces pcmCallBack_.
        const PcmCallBack callback = pcmCallBack_;
        callback(*pcm, false);
    }
}

void UsbManager::getHidDataWithBuf(const QByteArray& report) {
    // Every non-audio report is logged, key reports included.
    KXLog("当前鼠标设备信息：%1", MouseReport::reportText(report));
    KXMouseInfoItem* item = record();
    // Once a serial is stored, further replies are ignored until removal clears it.
    if (report.size() < DeviceInfoReply::SizeWithSerial || !item->sn().isEmpty()) {
        return;
    }
    // A report of that length that does not begin like a reply, or that carries a key code, is no reply.
    if (at(report, 0) != MouseReport::ReportId || MouseReport::hexDigitsAsDecimal(at(report, 5)) >= 1) {
        return;
    }
    const std::optional<DeviceInfoReply> reply = DeviceInfoReply::read(report);
    if (!reply) {
        return;
    }
    const bool connected = reply->connectedByte != 0;
    if (connected) {
        // A reply that says connected ends the waitingForConnectMouse retry.
        waitForConnectTimer_.stop();
    }
    const QString manufacturer = getManufacturer();
    // For these receivers the link counts as connected whatever the reply's connected byte says.
    if (kAlwaysConnected.contains(manufacturer)) {
        hidDeviceConnected_ = true;
        item->setDeviceConnectionMode(KXMouseInfoItem::kConnectedOverReceiver);
    } else {
        // An unchanged state is skipped unless askDeviceInfoAgain asked for a full read. For
        // example, a second "not connected" reply in a row updates nothing.
        if (connected == hidDeviceConnected_ && !readNextReplyInFull_) {
            return;
        }
        hidDeviceConnected_ = connected;
        item->setDeviceConnectionMode(connected ? KXMouseInfoItem::kConnectedOverReceiver
                                                : KXMouseInfoItem::kConnectedNone);
    }
    // The full-read request is used up by the first reply that gets this far.
    readNextReplyInFull_ = false;
    KXLog("当前鼠标的随机码：%1", at(report, 2));
    item->setPower(reply->battery);
    KXLog("当前鼠标的电量剩余：%1%", reply->battery);
    item->setDpi(reply->dpiCode);
    KXLog("当前鼠标的dpi：%1", reply->dpiCode);
    // Lighting and firmware bytes are hex-spelled decimals: a firmware byte 0x12 is stored as
    // version "12".
    const int led = MouseReport::hexDigitsAsDecimal(reply->lighting);
    item->setLed(led);
    KXLog("当前鼠标的led开关：%1", led != 0 ? "开" : "关");
    const int version = MouseReport::hexDigitsAsDecimal(reply->firmwareVersion);
    item->setSoftwareVersion(QString::number(version));
    KXLog(">> byte[08]固件版本：%1", version);
    item->setType(reply->sensorType);
    item->setDeviceNum(reply->modelNumber(kTwoByteModel.contains(manufacturer)));
    KXLog("当前鼠标的型号：%1", item->deviceNum());
    // The DPI table is chosen from the sensor type stored just above, so setType has to come
    // first.
    DpiManger::sharedDpiManger()->setMouseDpiArrayWithType(item->type());
    // Storing the serial last closes this reader until removal clears it again.
    item->setSn(reply->serial);
    KXLog(">>> SN ：%1", reply->serial);
    refreshLater();
}

PressType UsbManager::pressActionWithBuf(const QByteArray& report) {
    // The code is handed to the dispatcher even when it is NoKey.
    const PressType code = BluetoothManager::sharedBluetoothManager()->getEventWith(report);
    if (KeyDispatcher* dispatcher = Seam<KeyDispatcher>::tryGet()) {
        dispatcher->pressEventHandle(code, false);  // a USB press is never a Bluetooth press
    }
    return code;
}

void UsbManager::setPidAndVidWithDeviceRef(const HidDeviceInfo& device) {
    KXMyUtils::getsTheConnectionModeOfTheCurrentDevice();
    KXMouseInfoItem* item = record();
    item->setVid(device.vendorId);
    item->setPid(device.productId);
    KXDeviceInfoModel& description =
        KXStoreUserInfoManager::sharedKXStoreUserInfoManager()->deviceInfoModel();
    description.vid = KXStoreUserInfoManager::idText(device.vendorId);
    description.pid = KXStoreUserInfoManager::idText(device.productId);
    // The class is 1 unless a listed receiver with matching ids and the record's current model has
    // rawdata "1".
    qint64 receiverClass = 1;
    for (const DeviceIdentification::Receiver& receiver : DeviceIdentification::receivers()) {
        if (receiver.pid == device.productId && receiver.vid == device.vendorId &&
            receiver.model == item->deviceNum() && receiver.rawdata == QLatin1String("1")) {
            receiverClass = KXMouseInfoItem::kRawDataReceiverType;
        }
    }
    item->setDevieType(receiverClass);
    NotificationCenter::defaultCenter().post("HadUSBVidInfoNotification");
}

void UsbManager::refreshLater() {
    // Each call schedules its own post, so two calls within a second give two refreshes.
    Seam<Scheduler>::get().after(RefreshDelayMs,
                                 [] { NotificationCenter::defaultCenter().post("RefreshViewNotification"); });
}

void UsbManager::sendHidData(const QByteArray& data, Completion callback) {
    if (!deviceRef_) {
        return;
    }
    // Longer commands are cut to 8 bytes and shorter ones are zero-padded: a 5-byte command goes
    // out as its 5 bytes plus 3 zeros.
    QByteArray report = data.left(OutputReportSize);
    report.append(QByteArray(OutputReportSize - report.size(), '\0'));
    const bool sent = hid_.sendOutputReport(deviceRef_->id, 0, report);
    if (!sent) {
        KXLog("发送数据失败： %1", MouseReport::reportText(report));
    }
    // The completion receives the send result; failures are also logged.
    if (callback) {
        callback(sent);
    }
}

void UsbManager::initDeviceInfo() {
    sendHidData(HidOrderService::initDeviceInfo(isMorlix()));
}

void UsbManager::askDeviceInfoAgain() {
    // The flag is set before sending, so that the reply is read in full even if its connected byte
    // repeats the last state.
    readNextReplyInFull_ = true;
    initDeviceInfo();
}

void UsbManager::hidRequestWriteDpiNum(int dpiCode, Completion callback) {
    sendHidData(HidOrderService::getDpiNumOrder(dpiCode), std::move(callback));
}

void UsbManager::hidRequestWriteCmd(quint8 modifier) {
    sendHidData(HidOrderService::getCmdAndVOrder(modifier));
}

void UsbManager::sendEnterClick() {
    sendHidData(HidOrderService::getEnterOrder());
}

void UsbManager::sendDelClick() {
    sendHidData(HidOrderService::getDelOrder());
}

void UsbManager::sendUrlState(int state) {
    sendHidData(HidOrderService::getSetURLState(state));
}

void UsbManager::hidRequestWriteLedOpen(bool on, Completion callback) {
    sendHidData(HidOrderService::hidRequestWriteLedOpen(on), std::move(callback));
}

void UsbManager::waitingForConnectMouse() {
    if (!waitForConnectTimer_.isActive()) {
        // Starts only when the timer is idle, so repeated calls do not stack retries.
        waitForConnectTimer_.start(
            1000, [this] { initDeviceInfo(); }, true);
    }
}

bool UsbManager::isZephrin() const {
    return deviceRef_ && deviceRef_->vendorId == 0x248A && deviceRef_->productId == 0xCA08;
}

bool UsbManager::isSingleMoudel() const {
    if (!deviceRef_) {
        return false;
    }
    static const QList<QPair<quint16, quint16>> single = {
        {0xABC8, 0xCA05}, {0xABC8, 0xCA06}, {0xABC8, 0xCA07}, {0xABC8, 0xCA08}, {0x3CDE, 0xA217},
        {0x95F1, 0xA1B6}, {0x6352, 0xC098}, {0xB75C, 0x92CD}, {0x5698, 0x8723}};
    // Pairs are vendor id then product id.
    return single.contains({deviceRef_->vendorId, deviceRef_->productId});
}

}  // namespace sorvel
