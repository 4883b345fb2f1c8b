// Feeds arbitrary values to a running firmware update, through the Bluetooth central's firmware-update
// answer characteristic and its command characteristic. Every command the update writes must stay inside the
// image it was given: no piece beyond the image's end, no erase before the base address the mouse named.
#include "FuzzSupport.h"
#include "device/BluetoothService.h"
#include "device/DeviceIdentification.h"
#include "device/firmware/OTAManagerTest.h"
#include "platform/Seam.h"

#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace sorvel;

namespace {

quint32 addressOf(const QByteArray& command) {
    return static_cast<quint32>(static_cast<quint8>(command[3])) |
           static_cast<quint32>(static_cast<quint8>(command[4])) << 8 |
           static_cast<quint32>(static_cast<quint8>(command[5])) << 16 |
           static_cast<quint32>(static_cast<quint8>(command[6])) << 24;
}

// A central that checks every firmware command against the image and the update's own base address.
class CheckingCentral : public fuzz::SilentCentral {
  public:
    void writeValue(const QString&, const BleCharacteristic& characteristic, const QByteArray& value,
                    bool) override {
        if (characteristic.uuid != QLatin1String(BluetoothService::OtaWriteUuid) || value.size() < 7) {
            return;
        }
        const OTAManagerTest* updater = OTAManagerTest::sharedManager();
        const quint64 base = updater->otaTrunk().base_addr;
        const quint64 end = base + static_cast<quint64>(updater->binData().size());
        if (value[0] == 0x03 && (addressOf(value) < base || addressOf(value) >= end + 4096)) {
            std::abort();
        }
        if (value[0] == 0x05 &&
            (addressOf(value) < base || addressOf(value) + quint64(value.size() - 9) > end)) {
            std::abort();
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    ResetRegistry::resetAll();
    fuzz::setUpEnvironment();
    Seam<BleCentral>::install(std::make_unique<CheckingCentral>());
    DeviceIdentification::setForTesting(QList<QVariantMap>{{{"uuid", "FFF0"}}, {{"uuid", "FFF1"}}});
    BluetoothService* service = BluetoothService::sharedManager();
    const QString mouse = "/org/bluez/hci0/dev_00";
    const BleCharacteristic command{"c", "FFF1", BleProperty::WriteWithoutResponse | BleProperty::Notify};
    const BleCharacteristic write{"w", BluetoothService::OtaWriteUuid, BleProperty::WriteWithoutResponse};
    const BleCharacteristic answers{"o", BluetoothService::OtaReadUuid, BleProperty::Notify};
    service->characteristicsDiscovered(mouse, BleService{"s", "FFF0"}, {command, write, answers}, {});

    // The image's size comes from the first two bytes (1 to 65536 bytes).
    const int imageSize = 1 + (data[0] | data[1] << 8);
    OTAManagerTest* updater = OTAManagerTest::sharedManager();
    updater->setBinData(QByteArray(imageSize, '\x5a'));
    updater->startUpdateOTA(mouse, write, answers);

    // A run of values, each preceded by its length and a byte that picks the characteristic.
    size_t at = 2;
    while (at + 1 < size) {
        const size_t length = std::min<size_t>(data[at] % 17, size - at - 2);
        const QByteArray value(reinterpret_cast<const char*>(data + at + 2), static_cast<int>(length));
        service->valueUpdated(mouse, (data[at + 1] & 1) ? answers : command, value, {});
        at += length + 2;
    }
    DeviceIdentification::setForTesting(std::nullopt);
    return 0;
}
