#pragma once

#include "platform/ServiceSettings.h"

#include <QString>

namespace sorvel::test {

// Gives a services.ini key a value for this test process through its environment variable. The settings
// are read once, so set every key before the first request.
inline void setServiceSetting(const char* key, const QString& value) {
    qputenv(ServiceSettings::environmentName(key).toUtf8().constData(), value.toUtf8());
}

// Takes the key's value away again, so that the next test reads services.ini or the key's default.
inline void clearServiceSetting(const char* key) {
    qunsetenv(ServiceSettings::environmentName(key).toUtf8().constData());
}

}  // namespace sorvel::test
