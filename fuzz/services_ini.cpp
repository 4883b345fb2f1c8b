// Fuzzes the reader of the services' settings file: sections, keys, values taken verbatim, bytes that are
// not UTF-8, the report of bad lines and the start report built from what was read.
#include "FuzzSupport.h"
#include "platform/ServiceSettings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sorvel::fuzz::setUpEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using sorvel::ServiceSettings;
    const ServiceSettings settings = ServiceSettings::fromContent(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), QProcessEnvironment());
    (void)settings.startReport();
    (void)settings.firstMissing({"baidu/app_id", "aiui/base_url", "iflytek_iat/host"});
    return 0;
}
