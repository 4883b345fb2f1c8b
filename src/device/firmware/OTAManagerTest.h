#pragma once

#include "device/firmware/OTAManagerTestDelegate.h"
#include "device/firmware/OVKTrunk.h"
#include "platform/BleCentral.h"
#include "platform/Scheduler.h"
#include "platform/SharedInstance.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QObject;

namespace sorvel {

// Writes a firmware image into the mouse over its firmware-update characteristics (FF01 to write, FF02 for
// the answers): asks for the base address of the firmware area, erases it in 4096-byte sectors, writes the
// image in pieces of at most 235 bytes and tells the mouse to reboot with the image's length and checksum.
// Each command waits for the mouse's answer; an answer that does not come within kAnswerTimeoutMs ends the
// update with a failure. Everything runs on the main thread; the delegate's reports are queued there.
class OTAManagerTest {
  public:
    enum Status : quint64 {
        Started = 0,
        WaitingForBaseAddress = 1,
        Erasing = 2,
        Writing = 3,
        Rebooting = 4,
        Failed = 5,
        Done = 6,
        Cancelled = 7,
    };

    static constexpr int kSectorSize = 4096;
    static constexpr int kPieceSize = 235;
    static constexpr int kAnswerSize = 8;
    static constexpr qint64 kAnswerTimeoutMs = 10000;
    static constexpr qint64 kErrorAnswerCode = 10011;
    static constexpr qint64 kErrorTimeout = 10012;
    static constexpr qint64 kErrorNoLink = 10013;
    static constexpr qint64 kErrorNoImage = 10014;
    static constexpr qint64 kErrorNotWritable = 10015;
    static constexpr qint64 kErrorImageOutOfRange = 10016;

    static OTAManagerTest* sharedManager();
    ~OTAManagerTest();

    void setDelegate(OTAManagerTestDelegate* delegate) { delegate_ = delegate; }
    OTAManagerTestDelegate* delegate() const { return delegate_; }
    void setBinData(const QByteArray& image) { binData_ = image; }
    QByteArray binData() const { return binData_; }
    quint64 otaStatus() const { return otaStatus_; }
    const OVKTrunk& otaTrunk() const { return otaTrunk_; }

    // Starts an update of the image in binData over the given peripheral and characteristics; any of them
    // missing fails the update at once. The answers of the mouse arrive through the Bluetooth link's
    // firmware-update handler, which this sets for the update's duration only.
    void startUpdateOTA(const std::optional<QString>& peripheral,
                        const std::optional<BleCharacteristic>& write,
                        const std::optional<BleCharacteristic>& read);
    // One step of the update: the first one with no value, then one per answer of the mouse. A value of
    // fewer than 8 bytes is no answer of the boot loader and changes nothing.
    void _handleCharacteristicResponseData(const std::optional<QByteArray>& value);
    void cancelOTAUpdate();
    void resetOTAStatus() { otaStatus_ = Started; }

    // The image carries the boot loader's validity mark "QRRQ" at offset 0x167.
    static bool checkBinValidate(const QByteArray& image);

    // The four commands, byte by byte.
    static QByteArray buildCmdDataForBaseAddress();
    static QByteArray buildCmdDataForErase(quint32 address);
    static QByteArray buildCmdUpdateData(const QByteArray& piece, quint32 address);
    static QByteArray buildRebootCmdData(const QByteArray& image);

  private:
    friend class SharedInstance<OTAManagerTest>;
    OTAManagerTest();

    static QByteArray buildCMDHeaderDataWithOpcode(const QString& opcode, const QString& length);
    void sendCommand(const QByteArray& packet);
    void _sendOTAEraseCmd();
    void _sendOTAFileDataCmd();
    void postOTAUpdateProgressChanged(float progress);
    void postErrorWithCode(qint64 code, const QString& message);
    void finish();
    void later(std::function<void(OTAManagerTestDelegate*)> report);
    quint64 imageEnd() const { return quint64(otaTrunk_.base_addr) + quint64(binData_.size()); }
    // How far into the image a flash address lies. The sector and piece counters are 32-bit flash addresses
    // that step past the image's end; for an image ending near the top of the address space that step wraps
    // around, and comparing offsets instead of addresses keeps the wrapped address from looking like one
    // still inside the image (it would erase the start of the flash).
    quint64 offsetOf(quint32 address) const { return quint32(address - otaTrunk_.base_addr); }

    OTAManagerTestDelegate* delegate_ = nullptr;
    quint64 otaStatus_ = Done;
    std::optional<QString> curPeripheral_;
    QByteArray binData_;
    OVKTrunk otaTrunk_;
    std::optional<BleCharacteristic> writeCharacteristic_;
    std::optional<BleCharacteristic> readCharacteristic_;
    Timer answerTimer_;
    std::unique_ptr<QObject> context_;  // receiver of the queued reports
};

}  // namespace sorvel
