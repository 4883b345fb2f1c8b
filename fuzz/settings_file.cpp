// Fuzzes the decoding of the settings file: the JSON document, its type-tagged values (nested lists and
// maps, numbers as text, Base64 bytes), and encoding what was decoded again.
#include "FuzzSupport.h"
#include "platform/JsonKeyValueStore.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sorvel::fuzz::setUpEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using sorvel::JsonKeyValueStore;
    const auto values = JsonKeyValueStore::decodeFile(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), [](const QString&) {});
    if (values) {
        for (auto it = values->begin(); it != values->end(); ++it) {
            (void)JsonKeyValueStore::encode(it.value());
        }
    }
    return 0;
}
