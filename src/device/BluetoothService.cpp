#include "device/BluetoothService.h"

#include "device/DpiManger.h"

#include "device/BluetoothManager.h"
#include "device/DeviceIdentification.h"
#include "device/KXHidHelper.h"
#include "device/KXMyUtils.h"
#include "device/KeyDispatcher.h"
#include "device/UsbManager.h"
#include "foundation/KXUserInfoData.h"
#include "foundation/XRLLocalizedString.h"
#include "platform/BleUuid.h"
#include "platform/BluetoothSettings.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Seam.h"
#include "shell/services/KXAlertViewManager.h"

namespace sorvel {
namespace {
QString tr(const char* source) {
    return XRLLocalizedString::xrlAppLocalizedString(QString::fromUtf8(source));
}
}  // namespace

BluetoothService* BluetoothService::sharedManager() {
    return &SharedInstance<BluetoothService>::get();
}

BluetoothService::BluetoothService() : central_(Seam<BleCentral>::get()) {
    KXLog("开启蓝牙");
    BluetoothManager::sharedBluetoothManager()->setTwoByteModelProbe(
        [] { return SharedInstance<BluetoothService>::exists() && sharedManager()->usesTwoByteModel(); });
    // A DPI step chosen on the settings page goes out over this link while the mouse is on Bluetooth alone.
    DpiManger::sharedDpiManger()->setBluetoothSender([](const QByteArray& command) {
        if (SharedInstance<BluetoothService>::exists()) {
            sharedManager()->sendData(command);
        }
    });
    central_.start(this);
}

BluetoothService::~BluetoothService() {
    if (SharedInstance<BluetoothManager>::exists()) {
        BluetoothManager::sharedBluetoothManager()->setTwoByteModelProbe({});
    }
}

bool BluetoothService::usesTwoByteModel() const {
    return isNewAgreement_ || BleUuid::contains(peripheralServiceUuids_, TwoByteModelServiceUuid);
}

void BluetoothService::centralStateChanged(BleCentralState state) {
    switch (state) {
        case BleCentralState::Unknown:
            KXLog("无法获取设备的蓝牙状态");
            bleWorkState_ = "未知蓝牙状态";
            break;
        case BleCentralState::Resetting:
            KXLog("蓝牙重置");
            bleWorkState_ = "蓝牙重置";
            break;
        case BleCentralState::Unsupported:
            KXLog("该设备不支持蓝牙");
            bleWorkState_ = "该设备不支持蓝牙";
            break;
        case BleCentralState::Unauthorized:
            KXLog("未授权蓝牙权限");
            bleWorkState_ = "未授权蓝牙权限";
            showPermissionAlert();
            break;
        case BleCentralState::PoweredOff:
            KXLog("蓝牙已关闭");
            bleWorkState_ = "蓝牙已关闭";
            powerOnPause_.stop();
            waitForConnectTimer_.stop();
            break;
        case BleCentralState::PoweredOn:
            // The adapter settles for a second before the first request; a timer, so the interface never
            // stops for it.
            powerOnPause_.start(PowerOnPauseMs, [this] { waitingForConnectMouse(); });
            KXLog("蓝牙已开启");
            bleWorkState_ = "蓝牙已打开";
            break;
    }
}

void BluetoothService::showPermissionAlert() {
    BluetoothSettings* settings = Seam<BluetoothSettings>::tryGet();
    const QString title = tr("抱歉，我们检测到您未授权蓝牙权限");
    if (settings && settings->canOpen()) {
        KXAlertViewManager::showDoubleBtnAlertViewWithTitle(
            title,
            tr("请在系统的蓝牙设置中确认蓝牙已开启，并确认当前用户有权使用蓝牙（例如属于 bluetooth 用户组）"),
            tr("不使用"), tr("重新授权"), [](int response) {
                BluetoothSettings* opener = Seam<BluetoothSettings>::tryGet();
                if (response == KXAlertViewManager::kFirstButton && opener) {
                    opener->open();
                }
            });
    } else {
        KXAlertViewManager::showSingleBtnAlertViewWithTitle(
            title,
            tr("系统拒绝了 Sorvel 使用蓝牙。请确认蓝牙服务正在运行，并确认当前用户有权使用蓝牙（例如属于 "
               "bluetooth 用户组）"),
            tr("好的"));
    }
}

void BluetoothService::waitingForConnectMouse() {
    KXLog("开始扫描");
    if (waitForConnectTimer_.isActive()) {
        return;
    }
    waitForConnectTimer_.start(
        WaitIntervalMs, [this] { retrievePeripheralWithUUIDString(); }, true);
}

void BluetoothService::retrievePeripheralWithUUIDString() {
    QStringList services;
    for (const QString& uuid : DeviceIdentification::uuids()) {
        services << uuid.toUpper();
    }
    central_.retrieveConnectedPeripherals(
        services, [this, count = services.size()](const QList<BlePeripheral>& found) {
            // Asked every second: an unchanged answer is logged once, not 86,400 times a day.
            const QString line = log::format("CBUUID count: %1 Peripheral count：%2，centralMgr：%3", count,
                                             found.size(), bleWorkState_);
            if (pollLine_.isNew(line)) {
                KXLog("%1", line);
            }
            // An answer that arrives after the wait ended belongs to no tick any more.
            if (!waitForConnectTimer_.isActive()) {
                return;
            }
            for (const BlePeripheral& peripheral : found) {
                discoveredPeripheral_ = peripheral.id;
                peripheralNames_.insert(peripheral.id, peripheral.name);
                peripheralServiceUuids_ = peripheral.serviceUuids;
                KXLog("正在连接:%1,%2", peripheral.name, peripheral.serviceUuids.join(", "));
                central_.connectPeripheral(peripheral.id);
            }
        });
}

void BluetoothService::peripheralConnected(const QString& peripheral) {
    if (peripheral.isEmpty() || !discoveredPeripheral_) {
        return;
    }
    central_.discoverServices(*discoveredPeripheral_);
}

void BluetoothService::servicesDiscovered(const QString& peripheral, const QList<BleService>& services,
                                          const QString& error) {
    if (peripheral != discoveredPeripheral_) {
        KXLog("Wrong Peripheral.\n");
        return;
    }
    if (!error.isEmpty()) {
        KXLog("Error %1\n", error);
        return;
    }
    if (services.isEmpty()) {
        KXLog("No Services");
        return;
    }
    QStringList uuids;
    for (const BleService& service : services) {
        uuids << service.uuid;
    }
    peripheralServiceUuids_ = uuids;
    KXLog("该设备的service:%1", uuids.join(", "));
    for (const BleService& service : services) {
        central_.discoverCharacteristics(peripheral, service);
    }
}

void BluetoothService::characteristicsDiscovered(const QString& peripheral, const BleService&,
                                                 const QList<BleCharacteristic>& characteristics,
                                                 const QString& error) {
    if (!error.isEmpty()) {
        KXLog("didDiscoverCharacteristicsForService error : %1", error);
        return;
    }
    QStringList uuids;
    for (const BleCharacteristic& characteristic : characteristics) {
        uuids << characteristic.uuid;
    }
    const QStringList commandUuids = DeviceIdentification::uuids();
    for (const BleCharacteristic& characteristic : characteristics) {
        if (BleUuid::same(characteristic.uuid, OtaWriteUuid)) {
            otaWriteCharacteristic_ = characteristic;
        } else if (BleUuid::same(characteristic.uuid, OtaReadUuid)) {
            otaReadCharacteristic_ = characteristic;
        } else if ((characteristic.properties & BleProperty::WriteWithoutResponse) &&
                   BleUuid::contains(commandUuids, characteristic.uuid)) {
            isNewAgreement_ = BleUuid::contains(uuids, NewAgreementUuid);
            KXLog("---可以数据,UUID--%1", characteristic.uuid);
            writeCharacteristic_ = characteristic;
            readCharacteristic_ = characteristic;
            if (!isOTAWorking_) {
                central_.setNotifyValue(peripheral, characteristic, true);
                discoveredPeripheral_ = peripheral;
                peripheralHasbeenConnected();
            }
        }
    }
}

void BluetoothService::peripheralHasbeenConnected() {
    KXLog("外设已经完成连接");
    waitForConnectTimer_.stop();
    connected_ = true;
    BLEName_ = discoveredPeripheral_ ? peripheralNames_.value(*discoveredPeripheral_) : QString();
    KXMyUtils::getsTheConnectionModeOfTheCurrentDevice();
    infoRequest_.start(InfoRequestDelayMs,
                       [this] { sendData(KXHidHelper::sharedManager()->sendGetBleInfo()); });
}

void BluetoothService::notificationStateChanged(const QString&, const BleCharacteristic&, bool,
                                                const QString& error) {
    // No characteristic's value is read here: a stored value is old. On the command characteristic it is the
    // last report the mouse sent, so reading it would hand an old key report to the parser a second time (a
    // dictation key press replayed at connect); on the firmware-update one it is an old answer that would be
    // taken for the answer to the update's first command. Everything the link needs arrives by notification.
    if (!error.isEmpty()) {
        KXLog("错误信息❌--%1", error);
    }
}

void BluetoothService::valueUpdated(const QString&, const BleCharacteristic& characteristic,
                                    const QByteArray& value, const QString& error) {
    if (!error.isEmpty()) {
        KXLog("错误信息❌--%1", error);
        return;
    }
    if (BleUuid::same(characteristic.uuid, OtaReadUuid)) {
        // Firmware-update answers are no mouse reports: only the updater reads them.
        // A copy: the updater lets go of the handler when its last answer arrives.
        if (const auto handler = otaResponseHandler_) {
            handler(value);
        }
        return;
    }
    BluetoothManager::sharedBluetoothManager()->receivedMessage(value);
}

void BluetoothService::valueWritten(const QString&, const BleCharacteristic&, const QString& error) {
    if (!error.isEmpty()) {
        KXLog("写特征值的错误信息❌--%1", error);
    }
}

void BluetoothService::sendData(const QByteArray& data) {
    if (!discoveredPeripheral_ || !writeCharacteristic_) {
        return;
    }
    if (writeCharacteristic_->properties & BleProperty::Write) {
        central_.writeValue(*discoveredPeripheral_, *writeCharacteristic_, data, true);
    } else if (writeCharacteristic_->properties & BleProperty::WriteWithoutResponse) {
        central_.writeValue(*discoveredPeripheral_, *writeCharacteristic_, data, false);
    }
}

void BluetoothService::TestMethodWithState(bool state) {
    isOTAWorking_ = state;
    if (discoveredPeripheral_ && otaReadCharacteristic_) {
        central_.setNotifyValue(*discoveredPeripheral_, *otaReadCharacteristic_, state);
    }
}

void BluetoothService::peripheralDisconnected(const QString& peripheral, const QString&) {
    // Only the held peripheral's disconnection ends the link; another one's says nothing about it.
    if (!discoveredPeripheral_ || peripheral != *discoveredPeripheral_) {
        return;
    }
    central_.cancelPeripheralConnection(peripheral);
    peripheralHasbeenDisconnected();
}

void BluetoothService::peripheralHasbeenDisconnected() {
    KXLog("外设断开连接");
    discoveredPeripheral_.reset();
    peripheralServiceUuids_.clear();
    connected_ = false;
    BLEName_ = "Not connected";
    infoRequest_.stop();
    KXMouseInfoItem* record = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
    record->setSn("");
    // The mode follows at once, so that commands go to a link that is still there; a receiver that still
    // serves the mouse is asked for its information again.
    if (KXMyUtils::getsTheConnectionModeOfTheCurrentDevice() == 1) {
        UsbManager::sharedUsbManager()->askDeviceInfoAgain();
    }
    NotificationCenter::defaultCenter().post("RefreshViewNotification");
    // A key held down now never sends its release over this link.
    if (KeyDispatcher* dispatcher = Seam<KeyDispatcher>::tryGet()) {
        dispatcher->keyLinkLost(true);
    }
    waitingForConnectMouse();
}

}  // namespace sorvel
