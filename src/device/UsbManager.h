#pragma once

#include "device/BluetoothManager.h"
#include "platform/HidManager.h"
#include "platform/Scheduler.h"
#include "platform/SharedInstance.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace sorvel {

// The link to the mouse's 2.4 GHz USB receiver. It watches every HID device, keeps the receiver interfaces
// whose vendor and product id the device configuration lists, and reads their input reports: device
// information into the mouse record, key codes to the key dispatcher, SBC audio to `pcmCallBack`. Commands go
// out as 8-byte output reports (report id 0) to the receiver interface opened last.
class UsbManager {
  public:
    using PcmCallBack = BluetoothManager::PcmCallBack;
    using Completion = std::function<void(bool success)>;

    static constexpr int OutputReportSize = 8;
    static constexpr qint64 InfoRequestDelayMs = 2000;
    static constexpr qint64 RefreshDelayMs = 1000;
    static constexpr quint16 MorlixVendorId = 0x1EA7;
    static constexpr quint16 MorlixProductId = 0x0066;

    // Created on first use; creating it starts watching the HID devices.
    static UsbManager* sharedUsbManager();

    bool hidDeviceConnected() const { return hidDeviceConnected_; }
    void setPcmCallBack(PcmCallBack callback) { pcmCallBack_ = std::move(callback); }
    bool hasPcmCallBack() const { return static_cast<bool>(pcmCallBack_); }

    // Whether the device's vendor and product id stand in an identification entry.
    bool isCurrentDecive(const HidDeviceInfo& device) const;
    // The manufacturer text of the held receiver interface ("" when none is held).
    QString getManufacturer() const;
    bool isMorlix() const;
    bool holdsDevice() const { return deviceRef_.has_value(); }

    // Sends one command, zero-padded to 8 bytes, to the held receiver; nothing (and no completion) when none
    // is held.
    void sendHidData(const QByteArray& data, Completion callback = {});
    void initDeviceInfo();
    void hidRequestWriteDpiNum(int dpiCode, Completion callback = {});
    void hidRequestWriteCmd(quint8 modifier);
    void sendEnterClick();
    void sendDelClick();
    void sendUrlState(int state);
    void hidRequestWriteLedOpen(bool on, Completion callback = {});
    // Asks the receiver for its information once more and reads the next reply in full, also when its
    // connected state did not change (used when the Bluetooth link went and the receiver stays).
    void askDeviceInfoAgain();

    // Operations that no flow calls.
    void waitingForConnectMouse();
    bool isZephrin() const;
    bool isSingleMoudel() const;

  private:
    friend class SharedInstance<UsbManager>;
    UsbManager();

    void robotPenUSBConnectDevice(const HidDeviceInfo& device);
    void robotPenUSBRomveDevice(const HidDeviceInfo& device);
    void robotPenUSBDataHandleWithDeviceRef(const QString& device, const QByteArray& report);
    void getOtherHidDatasWithBuf(const QByteArray& report);
    void audioDataWithBuf(const QByteArray& report);
    void getHidDataWithBuf(const QByteArray& report);
    // Hands the report's key code (0 for none) to the key dispatcher and returns it.
    PressType pressActionWithBuf(const QByteArray& report);
    void setPidAndVidWithDeviceRef(const HidDeviceInfo& device);
    void refreshLater();

    HidManager& hid_;
    std::optional<HidDeviceInfo> deviceRef_;
    QString keyDevice_;  // the receiver interface that delivered the latest key code
    QHash<QString, HidDeviceInfo> opened_;
    bool hidDeviceConnected_ = false;
    bool readNextReplyInFull_ = false;
    PcmCallBack pcmCallBack_;
    Timer infoRequest_;
    Timer waitForConnectTimer_;
};

}  // namespace sorvel
