#pragma once

#include "device/PressType.h"
#include "platform/SharedInstance.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace sorvel {

class DeviceInfoReply;

// Takes every notification of the mouse's Bluetooth command characteristic and works out what it is:
// audio (32-byte SBC frames) goes to the active recogniser through `pcmCallBack`, a device-information reply
// into the mouse record, and a key code to the installed KeyDispatcher. Every notification is then also
// handed to `eventCallBack` (the firmware update listens there).
//
// The audio gate: a start key code opens it; a stop key code lets the next audio notification through with
// the last-packet flag and then closes it until the next start code. Key codes from the USB link move the
// gate too (it calls getEventWith()).
class BluetoothManager {
  public:
    // PCM is 16 kHz mono s16le and never empty; `lastPacket` is true on the delivery that ends an utterance.
    using PcmCallBack = std::function<void(const QByteArray& pcm, bool lastPacket)>;
    using EventCallBack = std::function<void(const QString& reportText, const QByteArray& report)>;

    // PCM kept while no recogniser listens is capped at this much audio (60 s); the oldest goes first.
    static constexpr qsizetype MaxKeptPcmBytes = 60 * 16000 * 2;

    static BluetoothManager* sharedBluetoothManager();

    // One notification of the mouse.
    void receivedMessage(const QByteArray& report);

    // The key code of a notification, 1 for a device-information reply that was taken in, 0 for anything
    // else.
    PressType bleEventWithString(const QString& reportText, const QByteArray& report);
    // The key code of byte 5 (0 for none or a report shorter than 6 bytes); start and stop codes move the
    // gate.
    PressType getEventWith(const QByteArray& report);

    void eventStart();
    void evenStop();
    void processAudioData(const QByteArray& report);

    void blePcmAudioCallBack(PcmCallBack callback) { setPcmCallBack(std::move(callback)); }
    void setPcmCallBack(PcmCallBack callback) { pcmCallBack_ = std::move(callback); }
    bool hasPcmCallBack() const { return static_cast<bool>(pcmCallBack_); }
    void bleEventCallBack(EventCallBack callback) { eventCallBack_ = std::move(callback); }

    // The report text of the bytes.
    QString hajkdhaosd(const QByteArray& report) const;
    // Hex text to bytes, blanks removed; nothing for an odd length or a character that is not a hex digit.
    static std::optional<QByteArray> stringToByte(const QString& hexText);

    // Tells whether the connected peripheral speaks the newer protocol, whose replies carry the two-byte
    // model number. The Bluetooth central installs it; without it the one-byte form applies.
    void setTwoByteModelProbe(std::function<bool()> probe) { twoByteModelProbe_ = std::move(probe); }

    bool theLastPcmPack() const { return theLastPcmPack_; }
    bool notSend() const { return notSend_; }
    // PCM decoded while no callback was set.
    QByteArray noSendData() const { return noSendData_; }

  private:
    friend class SharedInstance<BluetoothManager>;
    BluetoothManager() = default;

    void takeDeviceInfo(const QByteArray& report, const DeviceInfoReply& reply);
    void keep(const QByteArray& pcm);

    bool theLastPcmPack_ = false;
    bool notSend_ = false;
    EventCallBack eventCallBack_;
    PcmCallBack pcmCallBack_;
    QByteArray noSendData_;
    std::function<bool()> twoByteModelProbe_;
};

}  // namespace sorvel
