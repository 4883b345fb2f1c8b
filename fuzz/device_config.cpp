// Fuzzes the device configuration reader: the identification lists and a model's configuration file.
#include "FuzzSupport.h"
#include "device/DeviceConfigManger.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {
// Made once and reused by every run; each run overwrites its two files.
QTemporaryDir* folder = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sorvel::fuzz::setUpEnvironment();
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using sorvel::DeviceConfigManger;
    // Both files get the same bytes, so one input drives the identification list and the model's
    // configuration; Truncate keeps a longer earlier input from leaving bytes behind.
    for (const char* name : {"/identification.json", "/0_device.json"}) {
        QFile file(folder->path() + name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // A file that cannot be opened ends the run before anything is read.
            return 0;
        }
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    DeviceConfigManger* manager = DeviceConfigManger::sharedDeviceConfigManger();
    // Set on every run, before the reading, so that the shared manager reads from the temporary
    // folder.
    manager->setConfigFolder(folder->path());
    manager->getAllConfigDatas();
    (void)DeviceConfigManger::getDeviceTabs();
    (void)DeviceConfigManger::getThemeColor();
    (void)DeviceConfigManger::getThemeColorName();
    (void)DeviceConfigManger::isKeyShortClick();
    (void)DeviceConfigManger::getTitleImage();
    return 0;
}
