/*
 * Drives a firmware update as a state machine kept in otaStatus_. startUpdateOTA checks the link
 * and the image, installs the answer handler and takes the first step. Each later answer from the
 * mouse advances _handleCharacteristicResponseData by one command. sendCommand writes each packet
 * and restarts a single answer timer, so a silent mouse ends the update through postErrorWithCode.
 * Progress, completion and failure reach the delegate only through later, which queues them on
 * context_. The failure, completion and cancel paths all call finish, which stops the timer and
 * removes the answer handler.
 */
#include "device/firmware/OTAManagerTest.h"

#include "device/BluetoothService.h"
#include "device/firmware/OVKBinFileCheck.h"
#include "device/firmware/OVKConvert.h"
#include "platform/Log.h"
#include "platform/Seam.h"

#include <QObject>
#include <QThread>

namespace sorvel {

namespace {

// Reads the first four bytes with byte 0 as the lowest: bytes 00 10 00 00 give 0x00001000.
quint32 littleEndian32(const QByteArray& bytes) {
    quint32 value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<quint8>(bytes.at(i));
    }
    return value;
}

QString hexOf(const QByteArray& bytes) {
    return QStringLiteral("0x") + QString::fromLatin1(bytes.toHex());
}

}  // namespace

OTAManagerTest* OTAManagerTest::sharedManager() {
    return &SharedInstance<OTAManagerTest>::get();
}

OTAManagerTest::OTAManagerTest() : context_(std::make_unique<QObject>()) {}

OTAManagerTest::~OTAManagerTest() {
    // Statuses Started through Rebooting mean this object may still hold the Bluetooth answer
    // handler. The handler is removed, but only when the service exists.
    if (SharedInstance<BluetoothService>::exists() && otaStatus_ <= Rebooting) {
        BluetoothService::sharedManager()->setOtaResponseHandler({});
    }
}

bool OTAManagerTest::checkBinValidate(const QByteArray& image) {
    constexpr qsizetype kMarkOffset = 0x167;
    // An image too short to hold the four bytes at 0x167 fails the size test before the
    // comparison.
    return kMarkOffset + 4 < image.size() && image.mid(kMarkOffset, 4) == QByteArray("\x51\x52\x52\x51", 4);
}

// Opcode "0x05" becomes byte 05, and length "0x0241" is swapped to "0x4102", giving bytes 41 02.
// The header is therefore 05 41 02.
QByteArray OTAManagerTest::buildCMDHeaderDataWithOpcode(const QString& opcode, const QString& length) {
    return OVKConvert::prexHexStrToData(opcode) +
           OVKConvert::prexHexStrToData(QStringLiteral("0x") + OVKConvert::convertHexEndianToEndian(length));
}

QByteArray OTAManagerTest::buildCmdDataForBaseAddress() {
    // The result is nine bytes: 01 00 00 followed by six zero bytes.
    return buildCMDHeaderDataWithOpcode(QStringLiteral("0x01"), QStringLiteral("0x0000")) +
           QByteArray(6, '\0');
}

QByteArray OTAManagerTest::buildCmdDataForErase(quint32 address) {
    // An erase at 0x1000 is 03 04 00 followed by 00 10 00 00.
    return buildCMDHeaderDataWithOpcode(QStringLiteral("0x03"), QStringLiteral("0x0004")) +
           OVKConvert::littleEndianBytes(address, 8);
}

QByteArray OTAManagerTest::buildCmdUpdateData(const QByteArray& piece, quint32 address) {
    // The length field says 577 and the piece length 235, also for a shorter last piece: the boot loader
    // expects these values as they are.
    return buildCMDHeaderDataWithOpcode(QStringLiteral("0x05"), QStringLiteral("0x0241")) +
           OVKConvert::littleEndianBytes(address, 8) + OVKConvert::littleEndianBytes(kPieceSize, 4) + piece;
}

QByteArray OTAManagerTest::buildRebootCmdData(const QByteArray& image) {
    const auto checksum = static_cast<quint32>(OVKBinFileCheck::crc32ForBinFile(image));
    // The checksum's signed value is cast to quint32, keeping its bit pattern. The result is 09 0A
    // 00, then the image length and the checksum as four little-endian bytes each.
    return buildCMDHeaderDataWithOpcode(QStringLiteral("0x09"), QStringLiteral("0x000A")) +
           OVKConvert::littleEndianBytes(static_cast<quint32>(image.size()), 8) +
           OVKConvert::littleEndianBytes(checksum, 8);
}

void OTAManagerTest::startUpdateOTA(const std::optional<QString>& peripheral,
                                    const std::optional<BleCharacteristic>& write,
                                    const std::optional<BleCharacteristic>& read) {
    // Stopping the timer first keeps a timeout left over from an earlier update from failing this
    // one.
    answerTimer_.stop();
    writeCharacteristic_ = write;
    readCharacteristic_ = read;
    curPeripheral_ = peripheral;
    if (!peripheral || !write || !read) {
        otaStatus_ = Failed;
        postErrorWithCode(kErrorNoLink, QStringLiteral("no Bluetooth link to the mouse's firmware service"));
        return;
    }
    if (binData_.isEmpty()) {
        otaStatus_ = Failed;
        postErrorWithCode(kErrorNoImage, QStringLiteral("no firmware image"));
        return;
    }
    otaStatus_ = Started;
    // The handler is set before the first command is sent, so the first answer cannot arrive
    // unheard.
    BluetoothService::sharedManager()->setOtaResponseHandler(
        [this](const QByteArray& value) { _handleCharacteristicResponseData(value); });
    // The start report is called directly, unlike the other reports, which are queued.
    if (delegate_ != nullptr) {
        delegate_->onOTAUpdateStart(this);
    }
    _handleCharacteristicResponseData(std::nullopt);
}

void OTAManagerTest::_handleCharacteristicResponseData(const std::optional<QByteArray>& value) {
    KXLog(">>> handle rsp hexString = %1 in thread: %2!!!", hexOf(value.value_or(QByteArray())),
          QThread::currentThread()->objectName());
    // Only statuses WaitingForBaseAddress to Rebooting await an answer. A value arriving at
    // Started, or after the update ended, is ignored.
    const bool answering = otaStatus_ >= WaitingForBaseAddress && otaStatus_ <= Rebooting;
    if (value) {
        if (!answering || value->size() < kAnswerSize) {
            // Not an answer to a command of a running update.
            return;
        }
        answerTimer_.stop();
        // Bytes 4 to 7 of an answer carry its data; a first byte of 1 is the mouse's failure code.
        otaTrunk_.rsp_data = value->mid(4, 4);
        if (static_cast<quint8>(value->at(0)) == 1) {
            KXLog("!!!!!!!!! %1 -> %2 !!!!!!", hexOf(value->left(1)), static_cast<quint8>(value->at(0)));
            postErrorWithCode(kErrorAnswerCode, QStringLiteral("response data code failed"));
            return;
        }
    } else if (otaStatus_ != Started) {
        return;
    }

    switch (otaStatus_) {
        case Started:
            postOTAUpdateProgressChanged(5);
            KXLog("🏆🏆 开始获取基地址操作 ！！");
            otaStatus_ = WaitingForBaseAddress;
            KXLog("基地址data==%1", hexOf(buildCmdDataForBaseAddress()));
            sendCommand(buildCmdDataForBaseAddress());
            break;
        case WaitingForBaseAddress: {
            const quint32 base = littleEndian32(otaTrunk_.rsp_data);
            // For example, base 0xFFFFF000 with an 8192-byte image reaches 0x100001000, which is
            // past 2^32, so the update fails before anything is erased.
            if (quint64(base) + quint64(binData_.size()) > quint64(0x100000000)) {
                // The addresses would wrap around to the start of the flash.
                postErrorWithCode(kErrorImageOutOfRange,
                                  QStringLiteral("the image does not fit above the mouse's base address"));
                return;
            }
            otaTrunk_.base_addr = base;
            otaTrunk_.erase_base_addr = base;
            otaTrunk_.update_addr = base;
            postOTAUpdateProgressChanged(10);
            KXLog("🥇 已获取基地址: %1",
                  QString::number(base, 16).rightJustified(8, QLatin1Char('0')));
            otaStatus_ = Erasing;
            KXLog("🏆🏆 开始擦除操作 ！！");
            _sendOTAEraseCmd();
            break;
        }
        case Erasing:
            // Take a 10000-byte image. The first erase goes to the base and the counter moves to
            // base+4096. The answers at offsets 4096 and 8192 send two more erases. At 12288,
            // which is at least 10000, writing starts, so three sectors are erased in all.
            if (offsetOf(otaTrunk_.erase_base_addr) < quint64(binData_.size())) {
                const float fraction =
                    static_cast<float>(otaTrunk_.erase_base_addr) / static_cast<float>(imageEnd());
                KXLog("🥈 开始擦除地址: %1, 进度 %2",
                      QString::number(otaTrunk_.erase_base_addr, 16).toUpper(),
                      QString::number(fraction, 'f', 2));
                postOTAUpdateProgressChanged(static_cast<float>(10 + 20 * static_cast<double>(fraction)));
                _sendOTAEraseCmd();
            } else {
                otaStatus_ = Writing;
                KXLog("🏆🏆 开始传输文件操作 ！！");
                _sendOTAFileDataCmd();
            }
            break;
        case Writing:
            // For the same image, 43 pieces are sent and the last one holds 130 bytes. The counter
            // steps by 235 each time, so offset 10105 ends the writing.
            if (offsetOf(otaTrunk_.update_addr) < quint64(binData_.size())) {
                const quint64 sent = offsetOf(otaTrunk_.update_addr);
                KXLog("🥉 已传输文件传输大小 %1 byte, bin文件总大小 %2 ", sent,
                      binData_.size());
                const float fraction = static_cast<float>(sent) / static_cast<float>(binData_.size());
                postOTAUpdateProgressChanged(static_cast<float>(30 + 60 * static_cast<double>(fraction)));
                _sendOTAFileDataCmd();
            } else {
                otaStatus_ = Rebooting;
                KXLog("🏆🏆 开始重启操作 ！！");
                postOTAUpdateProgressChanged(100);
                // The answer to the reboot command is still awaited; it is what moves the status
                // to Done.
                sendCommand(buildRebootCmdData(binData_));
            }
            break;
        case Rebooting:
            otaStatus_ = Done;
            postOTAUpdateProgressChanged(100);
            KXLog("🏆🏆 重启完成 ！！");
            // finish runs before the queued completion report, so no later notification or timeout
            // reaches a finished update.
            finish();
            later([this](OTAManagerTestDelegate* delegate) { delegate->onOTAUpdateStatusCompletion(this); });
            break;
        default:
            break;
    }
}

void OTAManagerTest::_sendOTAEraseCmd() {
    sendCommand(buildCmdDataForErase(otaTrunk_.erase_base_addr));
    // The counter moves on after the packet is built, so when the answer arrives it already names
    // the next sector.
    otaTrunk_.erase_base_addr += kSectorSize;
}

void OTAManagerTest::_sendOTAFileDataCmd() {
    const quint64 offset = offsetOf(otaTrunk_.update_addr);
    const quint64 remaining = quint64(binData_.size()) - offset;
    // The last piece takes only what remains of the image.
    const qsizetype length = static_cast<qsizetype>(std::min<quint64>(kPieceSize, remaining));
    sendCommand(
        buildCmdUpdateData(binData_.mid(static_cast<qsizetype>(offset), length), otaTrunk_.update_addr));
    otaTrunk_.update_addr += kPieceSize;
}

void OTAManagerTest::sendCommand(const QByteArray& packet) {
    if (!curPeripheral_ || !writeCharacteristic_) {
        return;
    }
    const quint32 properties = writeCharacteristic_->properties;
    // Write with response is used whenever the characteristic allows it, even if it also allows
    // write without response.
    if ((properties & (BleProperty::Write | BleProperty::WriteWithoutResponse)) == 0) {
        KXLog("该字段不可写！");
        postErrorWithCode(kErrorNotWritable, QStringLiteral("the firmware characteristic cannot be written"));
        return;
    }
    Seam<BleCentral>::get().writeValue(*curPeripheral_, *writeCharacteristic_, packet,
                                       (properties & BleProperty::Write) != 0);
    // The one timer is restarted for every command; an accepted answer stops it.
    answerTimer_.start(kAnswerTimeoutMs, [this] {
        KXLog("the mouse did not answer the firmware update in time");
        postErrorWithCode(kErrorTimeout, QStringLiteral("the mouse did not answer"));
    });
}

void OTAManagerTest::cancelOTAUpdate() {
    // Cancelling acts only while an answer is awaited. It stops the timer and the handler but
    // queues no report to the delegate.
    if (otaStatus_ == Started || otaStatus_ == Failed || otaStatus_ == Done || otaStatus_ == Cancelled) {
        return;
    }
    otaStatus_ = Cancelled;
    finish();
}

void OTAManagerTest::postOTAUpdateProgressChanged(float progress) {
    later([this, progress](OTAManagerTestDelegate* delegate) {
        delegate->onOTAUpdateStatusDidChange(this, progress);
    });
}

void OTAManagerTest::postErrorWithCode(qint64 code, const QString& message) {
    // Setting Failed first makes any further answer fall outside the statuses that await one.
    otaStatus_ = Failed;
    finish();
    const OTAError error{code, message};
    later(
        [this, error](OTAManagerTestDelegate* delegate) { delegate->onOTAUpdateStatusFailure(this, error); });
}

// An ended update hears nothing more from the link.
void OTAManagerTest::finish() {
    answerTimer_.stop();
    if (SharedInstance<BluetoothService>::exists()) {
        BluetoothService::sharedManager()->setOtaResponseHandler({});
    }
}

// delegate_ is read when the queued call runs, so a delegate cleared in the meantime gets nothing.
// The call is tied to context_, which this object owns.
void OTAManagerTest::later(std::function<void(OTAManagerTestDelegate*)> report) {
    QMetaObject::invokeMethod(
        context_.get(),
        [this, report = std::move(report)] {
            if (delegate_ != nullptr) {
                report(delegate_);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace sorvel
