#pragma once

#include <QString>

namespace sorvel {

// The program's version as the build names it (the project version in CMakeLists.txt), such as "0.1.0".
QString appVersion();

}  // namespace sorvel
