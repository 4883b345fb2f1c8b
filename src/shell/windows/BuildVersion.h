#pragma once

#include <QString>

namespace sorvel {

// The version text of the settings window: "<short version> (<build>)", the build being the number of
// commits the program was built from.
QString buildVersionText();

}  // namespace sorvel
