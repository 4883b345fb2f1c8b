// Fuzzes everything that reads the mouse's notification bytes: the Bluetooth parser (audio gate, SBC frames,
// device-information reply, key codes), the key-code table and the device-information reader.
#include "FuzzSupport.h"
#include "device/BluetoothManager.h"
#include "device/DeviceInfoReply.h"
#include "device/MouseReport.h"
#include "foundation/KXUserInfoData.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sorvel::fuzz::setUpEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sorvel;
    const QByteArray report(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    BluetoothManager* manager = BluetoothManager::sharedBluetoothManager();
    const bool twoByteForm = size > 0 && (data[0] & 1);
    manager->setTwoByteModelProbe([twoByteForm] { return twoByteForm; });
    // Let every reply be taken in, as after a reconnection.
    KXUserInfoData::sharedKXUserInfoData()->mouseInfoItem()->setSn(QString());
    // Listen on every other input, so that both kept and delivered PCM are exercised.
    if (size > 1 && (data[1] & 1)) {
        manager->setPcmCallBack([](const QByteArray& pcm, bool) { (void)pcm.size(); });
    } else {
        manager->setPcmCallBack(nullptr);
    }
    manager->receivedMessage(report);
    manager->getEventWith(report);
    MouseReport::keyCodeOf(report);
    if (const auto reply = DeviceInfoReply::read(report)) {
        (void)reply->modelNumber(twoByteForm);
    }
    return 0;
}
