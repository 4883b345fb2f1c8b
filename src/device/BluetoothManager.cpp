/*
 * Turns each notification from the mouse into a key press, an audio delivery or a
 * device-information update. receivedMessage renders the report as hex text, lets
 * bleEventWithString pick the case, passes the resulting code to the key dispatcher and then to
 * the event callback. Audio reports are decoded frame by frame into PCM, while key reports set the
 * audio gate through eventStart and evenStop. The three fields theLastPcmPack_, notSend_ and
 * noSendData_ are shared by these paths: a stop marks the next audio as last, after which audio is
 * dropped until the next start.
 */
#include "device/BluetoothManager.h"

#include "device/DeviceInfoReply.h"
#include "device/DpiManger.h"
#include "device/KeyDispatcher.h"
#include "device/MouseReport.h"
#include "device/SBCUtil.h"
#include "foundation/HexDigits.h"
#include "foundation/KXUserInfoData.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"

#include <utility>

namespace sorvel {

BluetoothManager* BluetoothManager::sharedBluetoothManager() {
    return &SharedInstance<BluetoothManager>::get();
}

void BluetoothManager::receivedMessage(const QByteArray& report) {
    const QString text = hajkdhaosd(report);
    const PressType code = bleEventWithString(text, report);
    if (KeyDispatcher* dispatcher = Seam<KeyDispatcher>::tryGet()) {
        dispatcher->pressEventHandle(code, true);
    }
    if (eventCallBack_) {
        // Copied before the call, so the callback can replace eventCallBack_ while it runs.
        const EventCallBack callback = eventCallBack_;
        callback(text, report);
    }
}

PressType BluetoothManager::bleEventWithString(const QString& reportText, const QByteArray& report) {
    // Reports below the key-report minimum give NoKey before any byte is indexed.
    if (report.size() < MouseReport::KeyReportMinSize) {
        return PressCode::NoKey;
    }
    if (MouseReport::isBluetoothAudio(report)) {
        // Set once the last pack after a stop has gone out; audio is then dropped until eventStart
        // clears it.
        if (notSend_) {
            return PressCode::NoKey;
        }
        processAudioData(report);
        if (theLastPcmPack_) {
            notSend_ = true;
        }
        return PressCode::NoKey;
    }
    // A report whose byte 5 reads as 1 or more is taken as a key report.
    if (MouseReport::hexDigitsAsDecimal(static_cast<quint8>(report[5])) >= 1) {
        return getEventWith(report);
    }
    if (!reportText.startsWith(QLatin1String("0a"))) {
        return PressCode::NoKey;
    }
    // Device information is taken only while no serial is known; later replies are ignored until
    // the serial is cleared.
    if (!KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->sn().isEmpty()) {
        return PressCode::NoKey;
    }
    const std::optional<DeviceInfoReply> reply = DeviceInfoReply::read(report);
    if (!reply) {
        KXLog("device-information reply of %1 bytes is too short; ignored", report.size());
        return PressCode::NoKey;
    }
    takeDeviceInfo(report, *reply);
    return PressCode::DeviceInfo;
}

PressType BluetoothManager::getEventWith(const QByteArray& report) {
    // Repeats the length guard because getEventWith is also called directly.
    if (report.size() < MouseReport::KeyReportMinSize) {
        return PressCode::NoKey;
    }
    KXLog("按键指令：%1", MouseReport::byteText(static_cast<quint8>(report[5])));
    const MouseReport::KeyCode key = MouseReport::keyCodeOf(report);
    if (key.code == PressCode::RecordDown) {
        KXLog("录音开......");
    } else if (key.code == PressCode::RecordUp) {
        KXLog("录音关......");
    } else if (key.code == PressCode::SearchKey) {
        KXLog("搜索键单击·····");
    }
    if (key.gate == MouseReport::AudioGateEffect::Start) {
        eventStart();
    } else if (key.gate == MouseReport::AudioGateEffect::Stop) {
        evenStop();
    }
    return key.code;
}

void BluetoothManager::eventStart() {
    theLastPcmPack_ = false;
    notSend_ = false;
    // Audio kept from before this press belongs to no recognition: it must not lead the new one.
    noSendData_.clear();
}

void BluetoothManager::evenStop() {
    theLastPcmPack_ = true;
    // Kept audio is dropped, but the flag stays set, so the next audio report goes out marked as
    // last.
    noSendData_.clear();
}

void BluetoothManager::processAudioData(const QByteArray& report) {
    QByteArray pcm;
    SBCUtil* sbc = SBCUtil::shareInstance();
    // Each frame on its own, so that one bad frame costs only its own 8 ms.
    for (qsizetype offset = 0; offset + SBCUtil::FrameSize <= report.size(); offset += SBCUtil::FrameSize) {
        if (const std::optional<QByteArray> framePcm = sbc->sbc2PCM(report.mid(offset, SBCUtil::FrameSize))) {
            pcm += *framePcm;
        }
    }
    // Nothing is delivered or kept when no frame decoded.
    if (pcm.isEmpty()) {
        return;
    }
    if (!pcmCallBack_) {
        keep(pcm);
        return;
    }
    // The callback may replace or clear itself while it runs, so each call uses the one set at that moment.
    if (!noSendData_.isEmpty()) {
        // Audio kept while no listener was set goes first, so the listener receives it ahead of
        // this report's PCM.
        const QByteArray kept = std::exchange(noSendData_, QByteArray());
        const PcmCallBack callback = pcmCallBack_;
        callback(kept, theLastPcmPack_);
    }
    // Checked again because the call above may have cleared the callback.
    if (!pcmCallBack_) {
        keep(pcm);
        return;
    }
    const PcmCallBack callback = pcmCallBack_;
    callback(pcm, theLastPcmPack_);
}

void BluetoothManager::keep(const QByteArray& pcm) {
    noSendData_ += pcm;
    // Keeps only the newest MaxKeptPcmBytes: a buffer 100 bytes over the cap loses its first 100
    // bytes.
    if (noSendData_.size() > MaxKeptPcmBytes) {
        noSendData_.remove(0, noSendData_.size() - MaxKeptPcmBytes);
    }
}

void BluetoothManager::takeDeviceInfo(const QByteArray& report, const DeviceInfoReply& reply) {
    KXMouseInfoItem* mouse = KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem();
    KXLog(">>> A K 回 复 设 备 信 息 %1", MouseReport::reportText(report));
    const bool connected = MouseReport::hexDigitsAsDecimal(reply.connectedByte) != 0;
    KXLog(">>> byte[01]设备：%1", connected ? QStringLiteral("已连接") : QStringLiteral("未连接"));
    mouse->setPower(reply.battery);
    KXLog(">> byte[03]设备电量：%1 %", reply.battery);
    mouse->setDpi(reply.dpiCode);
    KXLog(">> byte[04]设备dpi：%1", reply.dpiCode);
    const bool lightOn = reply.lighting != 0;
    mouse->setLed(lightOn ? 1 : 0);
    KXLog(">> byte[06]设备led：%1", lightOn ? QStringLiteral("开启") : QStringLiteral("关闭"));
    mouse->setType(reply.sensorType);
    KXLog(">> byte[07]设备光电ic：%1", reply.sensorType);
    // Without a probe, the one-byte model form is used.
    const bool twoByteForm = twoByteModelProbe_ && twoByteModelProbe_();
    const int model = reply.modelNumber(twoByteForm);
    KXLog(">> byte[09]设备型号：%1", model);
    mouse->setDeviceNum(model);
    mouse->setDualModeDeviceType(static_cast<quint64>(reply.sensorType));
    DpiManger::sharedDpiManger()->setMouseDpiArrayWithType(mouse->type());
    mouse->setSoftwareVersion(QString::number(reply.firmwareVersion));
    KXLog(">> byte[08]固件版本：%1", reply.firmwareVersion);
    if (reply.hasSerial()) {
        mouse->setSn(reply.serial);
        KXLog(">>> SN ：%1", reply.serial);
        NotificationCenter::defaultCenter().post(QStringLiteral("HadDeviceSnInfoNotification"));
    }
    // The refresh is posted a second later through the Scheduler seam, which must be installed.
    Seam<Scheduler>::get().after(
        1000, [] { NotificationCenter::defaultCenter().post(QStringLiteral("RefreshViewNotification")); });
}

QString BluetoothManager::hajkdhaosd(const QByteArray& report) const {
    return MouseReport::reportText(report);
}

std::optional<QByteArray> BluetoothManager::stringToByte(const QString& hexText) {
    // Uppercases and drops spaces, then rejects odd lengths or non-hex characters: "0a 1B" gives
    // bytes 0x0A 0x1B, "0a1" gives nullopt, and an empty text gives an empty array.
    QString text = hexText.toUpper();
    text.remove(QLatin1Char(' '));
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    for (const QChar c : std::as_const(text)) {
        if (hexDigitValue(c) < 0) {
            return std::nullopt;
        }
    }
    return QByteArray::fromHex(text.toLatin1());
}

}  // namespace sorvel
