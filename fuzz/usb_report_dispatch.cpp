// Feeds arbitrary input reports to the USB receiver link: device information, key codes, audio and the
// Morlix layout, from receivers of every manufacturer form and receiver class.
#include "FuzzSupport.h"
#include "device/DeviceIdentification.h"
#include "device/UsbManager.h"
#include "foundation/KXUserInfoData.h"
#include "platform/Seam.h"

#include <QVariantMap>

#include <cstddef>
#include <cstdint>

using namespace sorvel;

namespace {
// Hands the link's callbacks to the fuzzer.
class ScriptedHid : public HidManager {
  public:
    void start(Callbacks callbacks) override { callbacks_ = std::move(callbacks); }
    bool open(const QString&) override { return true; }
    void close(const QString&) override {}
    bool sendOutputReport(const QString&, quint8, const QByteArray&) override { return true; }
    Callbacks callbacks_;
};

const char* const kManufacturers[] = {"vvqo.Ltd", "Tolvex.AI", "Tolvex.usbAudio", "Dravik Inc.", "Acme", ""};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    ResetRegistry::resetAll();
    fuzz::setUpEnvironment();
    auto& hid = Seam<HidManager>::install(std::make_unique<ScriptedHid>());
    DeviceIdentification::setForTesting(QList<QVariantMap>{
        {{"pid", "0x0102"}, {"vid", "0x1ea8"}, {"model", "265"}, {"rawdata", "1"}},
        {{"pid", "0x0066"}, {"vid", "0x1ea7"}},
    });
    UsbManager* usb = UsbManager::sharedUsbManager();
    usb->setPcmCallBack([](const QByteArray&, bool) {});

    const bool morlix = data[0] & 0x80;
    const HidDeviceInfo receiver{"/dev/hidraw0", static_cast<quint16>(morlix ? 0x1EA7 : 0x1EA8),
                                 static_cast<quint16>(morlix ? 0x0066 : 0x0102), 0xFF00,
                                 kManufacturers[(data[0] & 0x7F) % 6]};
    hid.callbacks_.deviceMatched(receiver);
    KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setDevieType(data[1] % 8);

    // The rest is a run of reports, each preceded by its length (at most 64, as the input buffer holds).
    size_t at = 2;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at] % 65, size - at - 1);
        hid.callbacks_.inputReport(
            receiver.id, QByteArray(reinterpret_cast<const char*>(data + at + 1), static_cast<int>(length)));
        at += length + 1;
    }
    usb->hidRequestWriteCmd(0x08);
    usb->hidRequestWriteLedOpen(true);
    hid.callbacks_.deviceRemoved(receiver);
    DeviceIdentification::setForTesting(std::nullopt);
    return 0;
}
