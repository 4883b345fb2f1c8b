#pragma once

#include "fakes/FakeBleCentral.h"
#include "fakes/FakeHidManager.h"
#include "support/MockBluez.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace sorvel::test {

// The mouse of a test, speaking over the fake Bluetooth central as the real one does: it is listed by the
// system, answers the information request with its reply, and sends key reports and SBC audio notifications.
// The link runs on the real scheduler, so every call runs the event loop until the link has acted.
class ScriptedBluetoothMouse {
  public:
    // A model 265 mouse that offers the shipped identification's service and command characteristic.
    explicit ScriptedBluetoothMouse(FakeBleCentral& central);

    // Starts the link, waits for its information request and answers it; true once the model is known.
    bool connect(int timeoutMs = 10000);
    // A key report carrying `code` (0x21 is the dictation key going down, 0x22 coming up).
    void key(quint8 code);
    // One notification of SBC frames.
    void audio(const QByteArray& frames);
    // The frames in notifications of `framesPerNotification` frames each.
    void stream(const QByteArray& sbc, int framesPerNotification = 5);

    static constexpr const char* kPeripheral = "/org/bluez/hci0/dev_C0_FF_EE_00_12_65";

  private:
    FakeBleCentral& central_;
};

// The same mouse on the mock BlueZ, for the real BlueZ backend: an adapter that knows it, its GATT service
// and command characteristic; BlueZ connects it, and its notifications are changes of the characteristic's
// value, as BlueZ signals them.
class ScriptedBluezMouse {
  public:
    explicit ScriptedBluezMouse(MockBluez& bluez);

    // BlueZ connects the mouse; once a link asks for the information the mouse answers it; true once
    // `replyTaken` says that the link has read the reply.
    bool connect(const std::function<bool()>& replyTaken, int timeoutMs);
    // The same with the link of this process, which is started here.
    bool connect(int timeoutMs = 15000);
    // The mouse goes out of range: BlueZ stops its notifications and reports it no longer connected.
    void dropOff();
    void key(quint8 code);
    void audio(const QByteArray& frames);
    void stream(const QByteArray& sbc, int framesPerNotification = 5);

    static constexpr const char* kAddress = "C0:FF:EE:00:12:65";
    static constexpr const char* kDevicePath = ScriptedBluetoothMouse::kPeripheral;

  private:
    QString commandPath() const;
    // A change of the command characteristic's value, as BlueZ signals a notification of the mouse.
    void notify(const QByteArray& value);

    MockBluez& bluez_;
};

// The mouse's USB receiver on the fake HID backend: plugged in, it answers the information request, sends key
// reports and audio reports (one SBC frame each), and, like the real receiver, types Ctrl+V as a keyboard
// when the program asks it to (the test says how, through `onTypePaste`).
class ScriptedUsbReceiver {
  public:
    // A receiver of model 295 that delivers the mouse's audio (raw data) in the shipped identification.
    explicit ScriptedUsbReceiver(FakeHidManager& hid);

    // Attaches the receiver, starts the link, waits for the information request and answers it.
    bool plugIn(int timeoutMs = 10000);
    void key(quint8 code);
    void audioFrame(const QByteArray& frame);
    // Every whole frame of `sbc` in its own report.
    void audioFrames(const QByteArray& sbc);

    // Called when the program asks the receiver to type Ctrl+V.
    std::function<void()> onTypePaste;
    int typedPastes() const { return typedPastes_; }

    static constexpr const char* kDevice = "/dev/hidraw7";

  private:
    FakeHidManager& hid_;
    int typedPastes_ = 0;
};

// The mouse's key report of `code`: the report id, then `code` in byte 5.
QByteArray keyReport(quint8 code);

// SBC frames of the dictation fixtures (32 bytes each) and the reference PCM that sbcdec made of them.
QByteArray phraseSbc();
QByteArray phraseDecodedPcm();

// Why `received` is not `reference` (16-bit little-endian PCM): a different length, or a normalised
// correlation under 0.99; empty when it is the same audio.
QString pcmMismatch(const QByteArray& received, const QByteArray& reference);

}  // namespace sorvel::test
