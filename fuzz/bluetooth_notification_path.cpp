// Feeds arbitrary notifications through the Bluetooth central into the report parser, on the command
// characteristic and on the firmware-update answer characteristic, with and without a listener for audio.
#include "FuzzSupport.h"
#include "device/BluetoothManager.h"
#include "device/BluetoothService.h"
#include "device/DeviceIdentification.h"
#include "platform/Seam.h"

#include <QVariantMap>

#include <cstddef>
#include <cstdint>

using namespace sorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    ResetRegistry::resetAll();
    fuzz::setUpEnvironment();
    Seam<BleCentral>::install(std::make_unique<fuzz::SilentCentral>());
    DeviceIdentification::setForTesting(QList<QVariantMap>{{{"uuid", "FFF0"}}, {{"uuid", "FFF1"}}});
    BluetoothService* service = BluetoothService::sharedManager();
    const QString mouse = "/org/bluez/hci0/dev_00";
    service->characteristicsDiscovered(
        mouse, BleService{"s", "FFF0"},
        {BleCharacteristic{"c", "FFF1", BleProperty::WriteWithoutResponse | BleProperty::Notify},
         BleCharacteristic{"o", BluetoothService::OtaReadUuid, BleProperty::Notify},
         BleCharacteristic{"n", (data[0] & 1) ? BluetoothService::NewAgreementUuid : "FFF2",
                           BleProperty::Read}},
        {});
    if (data[0] & 2) {
        BluetoothManager::sharedBluetoothManager()->setPcmCallBack([](const QByteArray&, bool) {});
    }
    if (data[0] & 4) {
        service->setOtaResponseHandler([](const QByteArray&) {});
    }

    // A run of notifications, each preceded by its length and a byte that picks the characteristic.
    size_t at = 1;
    while (at + 1 < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 2);
        const BleCharacteristic characteristic =
            (data[at + 1] & 1) ? BleCharacteristic{"o", BluetoothService::OtaReadUuid, BleProperty::Notify}
                               : BleCharacteristic{"c", "FFF1", BleProperty::WriteWithoutResponse};
        service->valueUpdated(
            mouse, characteristic,
            QByteArray(reinterpret_cast<const char*>(data + at + 2), static_cast<int>(length)), {});
        at += length + 2;
    }
    service->peripheralDisconnected(mouse, {});
    DeviceIdentification::setForTesting(std::nullopt);
    return 0;
}
